#pragma once

#include "platform/fiscal/Tx2NFe.h"

#include <QByteArray>
#include <QString>

namespace korva::fiscal {

// A converted manifest: its access key, the batch number the text names (idLote) and the unsigned MDFe
// element (UTF-8, its namespace declared, no XML declaration).
struct MDFeConvertido
{
    QString chave;
    QString idLote;
    QByteArray xml;
};

// Converts the TX2 text of one MDF-e of layout 3.00 ("Formato=tx2", the header between incluirenviMDFe and
// salvarenviMDFe with idLote, versao and the numbered fields, then the sections incluirX ... salvarX, the
// documents inside their unloading town, the endorsements inside their insurance) into its MDFe element,
// every element in the layout's order, the road modal inside infModal. Field and section names compare
// without case. Throws ConversaoTx2Error, naming the field, the manifest and the line, for an unknown field or
// section, a field outside its section, a field or section of the older layouts (paper CT and NF), a value the
// layout's type refuses, a section left open or closed out of turn, a missing mandatory group or a key that
// is not "MDFe" + 44 digits. The manifest is then checked against the national schema and its road modal's (of
// `pastaEsquemas`, or pastaEsquemasNacionais) and refused, naming the element, when it fails them.
MDFeConvertido ConverterTx2MDFe(const QString &tx2, const QString &pastaEsquemas = QString());

} // namespace korva::fiscal
