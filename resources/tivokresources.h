// The pictures compiled into the program live in a static library; this
// makes sure they are registered before anything looks one up.
#pragma once

namespace TivokResources {

void init();

} // namespace TivokResources
