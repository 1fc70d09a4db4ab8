#pragma once
// The product's web site and contact addresses; its pages are not part of the program.

namespace ProductSite {

inline constexpr const char* WebSite = "https://snipvault.example/";
inline constexpr const char* Support = "support@snipvault.example";
inline constexpr const char* Sales = "sales@snipvault.example";

} // namespace ProductSite
