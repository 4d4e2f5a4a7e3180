#pragma once

// The document manager's own checks of what a client sends to "envia", as the real server makes them before it
// passes a document to the tax authority: the request's "arquivo" field and its URL encoding, and the NF-e, NFC-e,
// CT-e and MDF-e of a batch converted by the fiscal kit's converters, each checked against the national schema and
// against its access key. For the stand-in's own use.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace korva::standins {

class EsquemasNacionais;

namespace gerenciador {

// Why the body of an "envia" request cannot be read as the manager reads it: no "arquivo" field, or an "arquivo"
// whose value is not URL-encoded (a bare "=", or a line break, in it). Empty when it can.
QString problemaDoArquivo(const QByteArray &corpo);

// The authority's answer to an NF-e it refuses for its content: the code and the reason.
struct RejeicaoConteudo
{
    QString cstat;
    QString motivo;
};

// A document of the batch as the manager converted it: the XML it would sign and send (unsigned), and the rejection the
// authority would answer for it, if any.
struct DocumentoConferido
{
    std::optional<RejeicaoConteudo> rejeicao;
    QByteArray xml;
};

// The national messages' rules the manager applies before it signs (the authority's own, RegrasAutoridade.h): the
// company logged in is the one whose certificate signs, so it stands for the certificate's company.
struct ContextoConferencia
{
    QString cnpjEmpresa;
    QDateTime instante; // the manager's clock; invalid: the real one
    // The keys the manager already holds authorised (duplicates: 204, 539).
    std::vector<QString> chavesAutorizadas;
};

// The NF-e / NFC-e of the batch text `tx2` (`chaves`: the keys the manager read or made for its documents, in order),
// converted by the fiscal kit, by access key: for each, its XML and its rejection
// (the schema it breaks, 225; then the authority's rules of content: an issuer other than the company logged in, 213; a
// key that does not match its issuer, model, series, number, emission, code or check digit, 502; the tax numbers' check
// digits, 207/208/237; an issue date ahead or too old, 703/228; totals that do not add up, 5xx/610; a duplicate, 204/539),
// or none when it would go to the authority as it is. Throws fiscal::ConversaoTx2Error when the
// converter refuses the text.
std::map<QString, DocumentoConferido> conferirLoteNFe(const QString &tx2, const QStringList &chaves, EsquemasNacionais &esquemas,
                                                       const ContextoConferencia &contexto);

// The documents of a CT-e or MDF-e batch as the manager hands each to its converter: from its opening command
// (`abertura`: "incluirCTe", "incluirenviMDFe") up to the next one, "Formato=tx2" in front, without what the manager
// reads for itself: the batch's header lines, the CT-e batch envelope (incluirenviCTe ... salvarenviCTe with idLote
// and versao) and the instruction lines "emaildestinatario=" and "ignorarmodo=". Commands compare without case.
QStringList documentosDeTransporte(const QString &tx2, const QString &abertura);

// The CT-e (MDF-e) of the batch text `tx2`, each converted by the fiscal kit, by access key: its rejection (the
// national schema of layout 4.00 (3.00) or of its road modal it breaks, 215; a key that does not match its state,
// year and month, issuer, model, series, number, emission, code or check digit, 502), or none when it would go to
// the authority as it is. A CT-e of layout 3.00, whose schema the stand-in does not hold, is checked by its key only.
// Throws fiscal::ConversaoTx2Error when the converter refuses a document.
// The same rules of content follow (227 for the key, 212/228 for the date), and the transport documents' own: the
// parties' tax numbers, the documents a CT-e carries or an MDF-e lists, the CT-e's values and the MDF-e's totals.
std::map<QString, DocumentoConferido> conferirLoteCTe(const QString &tx2, EsquemasNacionais &esquemas, const ContextoConferencia &contexto);
std::map<QString, DocumentoConferido> conferirLoteMDFe(const QString &tx2, EsquemasNacionais &esquemas, const ContextoConferencia &contexto);

} // namespace gerenciador
} // namespace korva::standins
