#include "tivokresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace TivokResources {

void init()
{
    static const bool done = (initPictureResources(), true);
    Q_UNUSED(done);
}

} // namespace TivokResources
