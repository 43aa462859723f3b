#pragma once
// Counts every heap allocation of the benchmark program: include it in
// exactly one file of a benchmark (each benchmark is one file).

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Heap allocations made while `body` runs.
template <class Body>
long long AllocationsDuring(Body&& body) {
  long long before = g_allocations;
  body();
  return g_allocations - before;
}
