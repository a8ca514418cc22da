boulevard_bench(bench_traffic traffic_bench.cpp LIBS boulevard_app)
