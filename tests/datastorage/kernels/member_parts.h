#pragma once

// The split of a row family's 81 members (output, x1, x2 and a2 of every
// sample type, -1 to -3, in that order of significance) into the parts that
// CMakeLists.txt generates with ds_add_member_parts: a test declares its
// checks as static functions of a class template Members<Out, X1>, calls
// them through forEachPair, and declares the nine instantiations extern with
// MEMBER_PARTS_EXTERN so that only the parts compile them.

#include <utility>

namespace MemberParts {

// f.template operator()<P, Q>() for the nine pairs of type codes, P varying
// slowest: the parts (Out, X1) in the order of the 81 members, and the
// members (X2, A2) of one part in that order.
template <class F>
void forEachPair(F&& f)
{
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<-1 - I / 3, -1 - I % 3>(), ...);
    }(std::make_integer_sequence<int, 9>{});
}

} // namespace MemberParts

#define MEMBER_PARTS_EXTERN(S)                                                                                         \
    extern template struct S<-1, -1>;                                                                                  \
    extern template struct S<-1, -2>;                                                                                  \
    extern template struct S<-1, -3>;                                                                                  \
    extern template struct S<-2, -1>;                                                                                  \
    extern template struct S<-2, -2>;                                                                                  \
    extern template struct S<-2, -3>;                                                                                  \
    extern template struct S<-3, -1>;                                                                                  \
    extern template struct S<-3, -2>;                                                                                  \
    extern template struct S<-3, -3>
