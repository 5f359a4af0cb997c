#pragma once

// The product's website: the Help menu opens its root page, and the update check fetches its
// version manifest and opens its release notes below the same root.

namespace Vellumory::Desktop::Sys {

// Scheme and host, no path.
inline constexpr char ProductWebsite[] = "https://vellumory.app";

} // namespace Vellumory::Desktop::Sys
