boulevard_bench(bench_nav nav_bench.cpp LIBS platform_nav)
