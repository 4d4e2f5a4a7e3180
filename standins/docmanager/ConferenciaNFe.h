#pragma once

// The document manager's own checks of what a client sends to "envia", as the real server makes them before it
// passes a document to the tax authority: the request's "arquivo" field and its URL encoding, and the NF-e and
// NFC-e of a batch converted by the fiscal kit's converter, each checked against the national schema and against
// its access key. For the stand-in's own use.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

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

// The NF-e / NFC-e of the batch text `tx2` (`chaves`: the keys the manager read or made for its documents, in order),
// converted by the fiscal kit, by access key: for each, its rejection
// (the schema it breaks, 225; a key that does not match its issuer, model, series, number, emission, code or
// check digit, 502), or none when it would go to the authority as it is. Throws fiscal::ConversaoTx2Error when the
// converter refuses the text.
std::map<QString, std::optional<RejeicaoConteudo>> conferirLoteNFe(const QString &tx2, const QStringList &chaves, EsquemasNacionais &esquemas);

} // namespace gerenciador
} // namespace korva::standins
