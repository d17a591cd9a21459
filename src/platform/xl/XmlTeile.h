#pragma once
// Finding elements and attributes of a package part by their local name,
// whatever prefix the file gives them (internal to xl).
#include <pugixml.hpp>

#include <cstring>

namespace tembra::xl::xml {

// Local name of an element or attribute ("x:sheet" -> "sheet").
inline const char* lokal(const char* n) {
    const char* p = std::strchr(n, ':');
    return p ? p + 1 : n;
}

// The first child element of that local name; an empty node when none.
inline pugi::xml_node kind(pugi::xml_node n, const char* name) {
    for (auto c : n.children())
        if (std::strcmp(lokal(c.name()), name) == 0) return c;
    return {};
}

// Calls f for every child element of that local name, in order.
template <class F>
void jedesKind(pugi::xml_node n, const char* name, F&& f) {
    for (auto c : n.children())
        if (std::strcmp(lokal(c.name()), name) == 0) f(c);
}

// The attribute of that local name; an empty attribute when none.
inline pugi::xml_attribute attribut(pugi::xml_node n, const char* name) {
    for (auto a : n.attributes())
        if (std::strcmp(lokal(a.name()), name) == 0) return a;
    return {};
}

} // namespace tembra::xl::xml
