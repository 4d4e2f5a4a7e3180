#pragma once

#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::fiscalprint {

// What the DACTE and the DAMDFE share: reading the national XML without the binding (CT-e 4.00 and MDF-e 3.00
// have none), the phone and date-time formats (documents, CEPs and numbers are NotaImpressa.h's), the party of
// a transport document and the issuer's block.

// A transport document read: its parsed tree, the signed element (CTe, MDFe), its information element (infCte,
// infMDFe) and its protocol's infProt (absent for a document only signed).
struct DocumentoLido
{
    xml::Document arvore;
    xml::Node documento;
    xml::Node informacoes;
    xml::Node protocolo;
};

// The layout of a transport document as the printed one reads it.
struct LeiauteTransporte
{
    const char *processado;  // "cteProc"
    const char *assinado;    // "CTe"
    const char *informacoes; // "infCte"
    const char *protocolo;   // "protCTe"
    const char *versao;      // "4.00"
    const char *ns;
    const char *nome;        // "CT-e"
    const char *impresso;    // "DACTE"
};

// Reads the processed or the signed document of the layout; a text that is not XML, or whose information element
// is missing or of another version, raises fiscal::DocumentoAuxiliarError in Portuguese.
DocumentoLido leDocumentoProcessado(const QByteArray &xml, const LeiauteTransporte &leiaute);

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

// A grey band across the page with a block's title in bold (4 mm high).
void faixaTitulo(FolhaDocumento &folha, double y, const QString &titulo);

// The logo of the print settings; a null image when there is none or it cannot be read.
QImage carregaLogo(const QString &arquivo);

} // namespace korva::fiscalprint
