#pragma once

// The workspace's view binding: the image window, the navigator, the guide
// tool and the tools' view parts. A program that shows workspaces in views
// installs it at start (loading this library and linking a window or a
// navigator install it too). Safe to call more than once.

namespace Ilvex::Document {

void installWorkSpaceViews();

} // namespace Ilvex::Document
