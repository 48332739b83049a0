// Where the select screens lead back to: the home screen.
//
// Contract: PushHome() pushes a new home context (which reads the catalogue's games when it
// is made) on the view stack.
#pragma once

namespace select_nav {
void PushHome();
}
