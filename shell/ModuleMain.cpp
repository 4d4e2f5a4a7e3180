#include "shell/KorvaCompras.h"

#include <exception>

namespace korva::shell {

// The library's main block runs when the host loads it; what the application object still owns goes
// when it is unloaded.
__attribute__((constructor)) static void korvaComprasLoaded()
{
    try {
        korva::shell::load();
    } catch (const std::exception &e) {
        korva::shell::setLoadError(QString::fromUtf8(e.what()));
    }
}

__attribute__((destructor)) static void korvaComprasUnloaded()
{
    korva::shell::unload();
}

} // namespace korva::shell
