boulevard_bench(bench_live_cost live_cost_bench.cpp LIBS boulevard_app)
# Preloaded into the real program by alloc_in_game.sh to count its allocations.
add_library(boulevard_alloc_counter SHARED alloc_counter.cpp)
target_link_libraries(boulevard_alloc_counter PRIVATE boulevard_warnings ${CMAKE_DL_LIBS})
