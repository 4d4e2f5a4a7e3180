#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "platform/db/Params.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// Voiding (inutilização) of number ranges that will never be issued: NF-e and NFS-e of the company, CT-e
// of an issuing carrier. NFS-e always, NF-e in the server mode and CT-e go to the document-manager
// server as a form post; NF-e in the native mode goes to the authority through the fiscal kit. The range
// is written, with its protocol, only once it was voided.

enum class DocumentoInutilizacao { NFe, NFSe, CTe };

// The range being entered.
struct FaixaInutilizacao
{
    QString serie;
    QString numeroInicial;
    QString numeroFinal;
    QString motivo;
    double idEntidadeEmitente = 0; // CT-e: the issuing carrier's entity
    int indicadorOperacao = 1;     // NF-e/NFS-e: 0 "Entrada", 1 "Saída"
};

// The first check the range fails, in the window's order (`aviso`: a warning box, else an error box).
struct RecusaFaixa
{
    QString mensagem;
    bool aviso = false;
};
std::optional<RecusaFaixa> verificaFaixa(DocumentoInutilizacao documento, const FaixaInutilizacao &faixa);

// What the request takes of the company's parameters: the server's two-digit year, the group, the CNPJ
// it names (the company's, for CT-e the issuer's) and the company's mode.
struct ParametrosInutilizacao
{
    int ano = 0; // the server's year, last two digits
    QString grupo;
    QString cnpj;
    QString mensageiro; // "M" for the document-manager server
};
// Throws core::Exception "Parâmetros não cadastrados para empresa N! Por Favor verifique!" when the
// company (CT-e: the company and issuer) has no parameters.
ParametrosInutilizacao LeParametrosInutilizacao(db::Connection &c, DocumentoInutilizacao documento, double codigoEmpresa, double idEntidadeEmitente);

// The server's path under "/ManagerAPIWeb/" and the form body (each name and value percent-encoded,
// pairs joined by "&"; NF-e/NFS-e empty values as "name=", CT-e empty fields left out).
QString caminhoInutilizacao(DocumentoInutilizacao documento);
QByteArray corpoInutilizacao(DocumentoInutilizacao documento, const ParametrosInutilizacao &p, const FaixaInutilizacao &faixa);

// The server's refusal: the reply's text after its second comma; nullopt when the reply is a voiding
// ("|102|", no "EXCEPTION", no rejection word).
std::optional<QString> validaException(const QString &retorno);
// The protocol and the message of an accepted reply.
struct RetornoInutilizacaoServidor
{
    QString protocolo;
    QString mensagem;
};
RetornoInutilizacaoServidor validaRetornoInutilizacao(const QString &retorno, DocumentoInutilizacao documento);

// Posts the form to the company's document-manager server, the login naming `cnpj`, and answers its
// body; raises core::Exception (in Portuguese) for a missing login, a network failure, an HTTP error or
// a time-out.
using PostaFormulario = std::function<QString(const QString &caminho, const QString &cnpj, const QByteArray &corpo)>;
// The post through the document-manager client, set up from the company's parameters.
PostaFormulario PostaPeloGerenciador(db::Connection &c, double codigoEmpresa);

// The native manager's NF-e voiding at the authority (year, CNPJ, model, series, first, last, reason).
using InutilizadorNFe = std::function<edoc::TRetornoManager(const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie,
                                                            const QString &numeroInicial, const QString &numeroFinal,
                                                            const QString &justificativa)>;

// What a voiding left.
struct ResultadoInutilizacao
{
    bool gravada = false;   // voided and written with its protocol
    QString mensagem;       // the information box
    QString protocolo;
    double id = 0;          // the row written
};

// Voids the NF-e or NFS-e range of the company (`nfse`: the NFS-e flag) and writes it. The server's
// refusals and the request's failures raise core::Exception "Problemas ao inutilizar faixa de numeração!"
// + CR + the reason, with nothing written; a native voiding answered with another code than 102 writes
// nothing and answers its code and description.
ResultadoInutilizacao inutilizaNFe(db::Connection &c, double codigoEmpresa, bool nfse, const FaixaInutilizacao &faixa, const PostaFormulario &posta,
                                   const InutilizadorNFe &nativo);
// Voids the CT-e range of the issuer; only through the document-manager server.
ResultadoInutilizacao inutilizaCTe(db::Connection &c, double codigoEmpresa, const FaixaInutilizacao &faixa, const PostaFormulario &posta);

// The voided ranges the windows list (only those with a protocol, newest first).
struct SqlInutilizacoes
{
    QString sql;
    db::Params valores;
};
SqlInutilizacoes SqlListaInutilizacoesNFe(double codigoEmpresa, bool nfse);
SqlInutilizacoes SqlListaInutilizacoesCTe(double idEntidadeEmitente);

} // namespace korva::fiscal_services
