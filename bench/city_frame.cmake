boulevard_bench(bench_city_frame city_frame_bench.cpp LIBS boulevard_app)
set_target_properties(bench_city_frame PROPERTIES ENABLE_EXPORTS ON)  # names in the allocation trace
boulevard_bench(bench_city_render city_render_bench.cpp LIBS boulevard_app)
