#pragma once
// The bytes of a picture whose maker writes every one of them: sized without
// being cleared first, so that a picture made pixel by pixel is written once.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace glymr {

// std::allocator, but an element made without a value is left as it is
// (default-initialised): resize(n) gives n bytes for the caller to write.
// Made with a value (a count and a value, a list, a copy), an element takes
// it as with std::allocator.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };

    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

using PictureBytes = std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>>;

}  // namespace glymr
