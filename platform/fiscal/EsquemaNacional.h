#pragma once

// The national schemas' check of a document the kit built, before it is signed: the NF-e 4.00, CT-e 4.00 and
// MDF-e 3.00 (with their road modal) as the authority checks them.

#include "platform/fiscal/Tx2NFe.h"

#include <QByteArray>
#include <QString>

namespace korva::fiscal {

enum class DocumentoEsquema { NFe, CTe, MDFe };

// The folder of the national schemas: the one given when not empty, else the KORVA_XSD_DIR of the environment,
// else the one the kit was built with; empty when none of them holds the schemas.
QString pastaEsquemasNacionais(const QString &pasta = QString());

// What the national schema of `tipo` refuses in the unsigned document `xml` (its NFe, CTe or MDFe element, as the
// converters make it), in Portuguese, naming the element by its path: empty when the schema accepts it. The
// signature the schema requires is not asked of an unsigned document. A folder without the schema is an error
// (core::Error), never a document accepted unchecked.
QString errosEsquemaNacional(const QByteArray &xml, DocumentoEsquema tipo, const QString &pasta);

// What makes `processado` not the processed document of `chave` as the national layout writes it (nfeProc, cteProc or
// mdfeProc of `tipo`): not XML, another root, a document or a protocol of another key, or what its national schema
// (procNFe_v4.00, procCTe_v4.00 or procMDFe_v3.00, the road modal by its own) refuses; in Portuguese, empty when it is.
// An empty `pasta`, or a document of another layout version than those schemas', checks the root and the keys only; a folder without the schema is an error (core::Error).
QString errosProcessadoNacional(const QByteArray &processado, DocumentoEsquema tipo, const QString &chave, const QString &pasta);

// The converters' check: throws ConversaoTx2Error naming the document ("NF-e <chave>") and the element when the
// schema of the folder (pastaEsquemasNacionais(pasta)) refuses `xml`, or when no folder holds the schemas.
void conferirEsquemaNacional(const QByteArray &xml, DocumentoEsquema tipo, const QString &pasta, const QString &documento);

} // namespace korva::fiscal
