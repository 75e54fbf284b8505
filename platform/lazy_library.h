// Functions of a shared library that only some actions need, resolved at
// their first call rather than when the program starts, so that a program
// that never takes those actions never maps the library.
#pragma once

// The address of `symbol` in the shared library `file`, loaded at the first
// request. A library or symbol that cannot be found ends the program with a
// line naming both: the installation is broken, and the action cannot go on.
void* LazySymbol(const char* file, const char* symbol);

// Defines `name` as a function that forwards to the one of the same name in
// `file`; the declaration in the library's header fixes the signature.
// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
#define WLAN_LAZY_FUNCTION(file, result, name, parameters, arguments)                       \
  result name parameters {                                                                  \
    static const auto forward = reinterpret_cast<decltype(&name)>(LazySymbol(file, #name)); \
    return forward arguments;                                                               \
  }
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
