boulevard_bench(bench_script script_bench.cpp LIBS boulevard_app)
