boulevard_bench(bench_anim ${CMAKE_CURRENT_SOURCE_DIR}/anim_bench.cpp LIBS boulevard_content)
