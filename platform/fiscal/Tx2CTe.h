#pragma once

#include "platform/fiscal/Tx2NFe.h"

#include <QByteArray>
#include <QString>

namespace korva::fiscal {

// A converted CT-e: its access key, layout ("4.00" or "3.00") and the unsigned CTe element (UTF-8, its
// namespace declared, no XML declaration).
struct CTeConvertido
{
    QString chave;
    QString versao;
    QByteArray xml;
};

// Converts the CT-e TX2 of the component's numbered dictionary into one CTe, elements in the layout's order:
// "Formato=tx2", the main section "incluirCTe" ... "salvarCTe", then its sections (transported NF-e, other
// invoices and documents, service components, cargo quantities, previous documents with their keys, multimodal
// keys, complemented keys, observations), each between its literal, case-sensitive opening and closing lines.
// Field names compare without case. A field the console writes that has no place in the layout (the road
// driver of the main row, a complement's components) is left out; one of the old layout only is refused when it
// has a value. Throws ConversaoTx2Error, naming the field, the CT-e and the line, for an unknown line, field or
// section, a field outside its section or layout, a code, key, date or value the layout refuses, a section left open,
// a second CT-e, a layout other than 3.00 and 4.00 or a key that is not "CTe" + 44 characters. The TX2 has the
// groups of the road modal only: a CT-e of another modal is refused, naming it. A CT-e of layout 4.00 is then
// checked against the national schema and its road modal's (of `pastaEsquemas`, or pastaEsquemasNacionais)
// and refused, naming the element, when it fails them.
CTeConvertido ConverterTx2CTe(const QString &tx2, const QString &pastaEsquemas = QString());

} // namespace korva::fiscal
