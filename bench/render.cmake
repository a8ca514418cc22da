boulevard_bench(bench_render render_bench.cpp LIBS platform_render)
