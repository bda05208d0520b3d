#include "generator/IndexPages.h"

namespace IndexPages {

void MakeIndexPages(MakeAllHTML& job)
{
    (void)job;
}

} // namespace IndexPages
