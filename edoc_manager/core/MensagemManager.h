#pragma once
// What the clerk reads when the document manager refuses an operation. The manager answers with the name of
// its exception class followed by its own text ("EspdManNFeHandleNotFoundException NF-e não foi encontrado(a):
// ..."); the cores decide by that name, the consoles show this instead: what happened and what to do, in
// Portuguese, the manager's own text kept after it for whoever looks into it.
#include <QString>

namespace korva::edoc_manager {

// `texto` with the manager's exception name (and the text that follows it) told in words; a text without one is
// returned as it is.
QString mensagemDoManager(const QString &texto);

} // namespace korva::edoc_manager
