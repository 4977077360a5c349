#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose arrays grow without clearing what they grow by: a channel's readers write every
// sample they make room for, so clearing the memory first would only write each sample twice. An
// element constructed from a value is constructed from it as usual.
template <typename T> struct GrowWithoutClearing : std::allocator<T> {
    using value_type = T;
    template <typename U> struct rebind {
        using other = GrowWithoutClearing<U>;
    };
    GrowWithoutClearing() noexcept = default;
    template <typename U> GrowWithoutClearing(const GrowWithoutClearing<U>&) noexcept {}

    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A channel's raw samples. resize() and the sized constructor leave the new samples undefined: the
// code that makes room writes them all; resize(n, 0) clears them.
using SampleArray = std::vector<int32_t, GrowWithoutClearing<int32_t>>;
