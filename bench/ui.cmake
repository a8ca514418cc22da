boulevard_bench(bench_ui ui_bench.cpp LIBS boulevard_content platform_ui)
