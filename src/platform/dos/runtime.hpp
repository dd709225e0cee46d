// The DOS runtime's own declarations of the C functions it provides
// (runtime.cpp). DOS code includes this, never the host's <string.h>: the
// DOS build has no host headers on its include path.
#pragma once
#include <stddef.h>

extern "C" {
void* memcpy(void* dst, const void* src, size_t n);
void* memset(void* dst, int value, size_t n);
void* memmove(void* dst, const void* src, size_t n);
int memcmp(const void* a, const void* b, size_t n);
size_t strlen(const char* s);
}
