#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::fiscal {

// Why a TX2 text could not be converted, in Portuguese, naming the field, the document and the line.
class ConversaoTx2Error : public core::Error
{
public:
    using core::Error::Error;
};

// One NF-e of a converted batch: its access key, layout ("4.00" or "3.10") and the unsigned NFe element
// (UTF-8, its namespace declared, no XML declaration).
struct NFeConvertida
{
    QString chave;
    QString versao;
    QByteArray xml;
};

// A converted batch: the documents in the order of the text, and whether the text ends with "ignorarmodo=true"
// (send as a normal authorisation whatever the operation mode).
struct LoteNFeConvertido
{
    std::vector<NFeConvertida> notas;
    bool ignorarModo = false;
    // The documents' NFe elements one after the other.
    QByteArray xml() const;
};

// Converts an NF-e TX2 batch (INCLUIR ... SALVAR blocks of field=value lines, with INCLUIRITEM, INCLUIRPARTE=,
// INCLUIRCOBRANCA blocks) into one NFe per block, fields in the layout's order. Field and block names compare
// without case; the e-mail, printer and mode instruction lines are not converted. Throws ConversaoTx2Error, and
// converts nothing, for an unknown field, a field outside its block or its layout, a value the layout's type
// refuses, a block left open, a document without a mandatory group or a key that is not "NFe" + 44 digits.
// Each NF-e of layout 4.00 is then checked against the national schema (of `pastaEsquemas`, or the kit's own
// folder: pastaEsquemasNacionais) and the batch is refused, naming the document and the element, when one fails
// it: nothing the authority would refuse reaches the signature.
LoteNFeConvertido ConverterTx2NFe(const QString &tx2, const QString &pastaEsquemas = QString());

} // namespace korva::fiscal
