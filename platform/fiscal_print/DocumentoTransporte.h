#pragma once

#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"
#include "platform/xml/XmlNode.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::fiscalprint {

// What the DACTE and the DAMDFE share: reading the national XML without the binding (CT-e 4.00 and MDF-e 3.00
// have none), the phone and date-time formats (documents, CEPs and numbers are NotaImpressa.h's), the party of
// a transport document and the issuer's block.

// Child elements of `pai` named `tag`, in document order.
std::vector<xml::Node> filhos(const xml::Node &pai, const char *tag);
// The text of a path of child elements ("enderEmit/xMun"); "" when any is missing.
QString textoEm(const xml::Node &no, const char *caminho);

// "(45) 3225-0000", "(45) 99876-5432"; another text as it came.
QString formataFone(const QString &fone);
// "10/03/2026 08:30:00" of "2026-03-10T08:30:00-03:00" (the time as written, in its own zone); "" stays "".
QString formataDataHora(const QString &iso);

// A party of a transport document.
struct Participante
{
    QString nome;
    QString documento; // CNPJ or CPF, formatted
    QString ie;
    QString endereco;  // street, number, complement, district
    QString municipio;
    QString uf;
    QString cep;
    QString pais;
    QString fone;
    bool existe() const { return !nome.isEmpty(); }
};

// The party of `no` whose address is the child `endereco` ("enderReme"); an absent node gives an empty party.
Participante leParticipante(const xml::Node &no, const char *endereco);

// The issuer's block: the logo (when there is one) on the left, the name in bold and the address lines.
void desenhaEmitente(FolhaDocumento &folha, const QRectF &mm, const Participante &emitente, const QImage &logo);

// The logo of the print settings; a null image when there is none or it cannot be read.
QImage carregaLogo(const QString &arquivo);

} // namespace korva::fiscalprint
