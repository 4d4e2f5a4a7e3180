#pragma once

#include "edoc/core/GravacaoSituacao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}
namespace korva::edoc {
struct TNFe;
}

namespace korva::edoc_manager {

// The NF-e's TX2 text, as both managers build it from the invoice's data views (KORVA_NFE.VW_NFE2 and
// VW_ITEM_NFE2, which give every value already formatted for the layout) and the company's parameters: the
// document block, its referenced documents, charge, export, authorised readers, the item blocks with their
// import, presumed-credit, export and fuel-origin parts, and the payment parts. Which field a row writes is
// decided by the field tables of Tx2NFeCamposCabecalho.cpp and Tx2NFeCamposItem.cpp (one row per field, in the
// text's order, with its layouts and its rule); the two managers differ only where OpcoesTx2NFe says.
//
// Every query of a document is run once per invoice (the item parts too, grouped by item), so that the time
// of a document grows with its items and not with round trips per item.

// What differs between the server-mode console and the native one.
struct OpcoesTx2NFe
{
    // A referenced key already written by an earlier reference source is not written again (native).
    bool referenciasSemRepeticao = false;
    // The charge group only when the invoice has instalments of positive value (native); otherwise the
    // invoice row alone opens it and no instalment is written without it.
    bool cobrancaSoComParcelas = false;
    // The presumed credit only for a credit above zero, on layout 4.00, with note 2019.001 1.62 in force (native).
    bool creditoPresumidoSoEmVigor = false;
    // The import declaration also carries the acquirer's CPF (CPF_I23d1) (native).
    bool cpfAdquirenteDi = false;
    // The fuel's import indicator (indImport_LA19) is the invoice's export indicator, not the origin record's (native).
    bool origemCombustivelPelaNota = false;
    // With NAO_ENVIAR_TRANSP_OP_INTERMUN 0 the vehicle only goes to a recipient abroad or in the issuer's state
    // on every layout (native); otherwise that test is of layout 4.00 alone.
    bool veiculoSoNoEstadoOuExterior = false;
    // The e-mail lines from the invoice addresses of the recipient and of the carrier (emailsTx2NFe), none
    // without an address (native); otherwise the invoice's recipient address and an empty copy line.
    bool emailsDoCadastro = false;
    // The final-consumer indicator computed from the recipient on layout 4.00 too, as on 3.10 (native);
    // otherwise layout 4.00 writes the invoice's own flag.
    bool consumidorFinalCalculado = false;
};

// What the console gives the builder for one document.
struct ContextoTx2NFe
{
    QString ambiente = QStringLiteral("P"); // the environment letter of the queries (LetraAmbiente)
    QString descricaoAmbiente;               // the environment as the console shows it ("Produção"), for messages
    QString impressoraEdoc;                  // the printer the server is asked to use; empty: none
    QString codigoCsrt;                      // the technician's security code (a secret: only its hash is written)
    OpcoesTx2NFe opcoes;
    // Progress-log lines (black steps; `erro` red).
    std::function<void(const QString &texto, bool erro)> log;
};

// A payment type 16 to 19 used before technical note 2020.006 is in force: the send stops after the console
// has logged the message in red and put the invoice back in typing.
class PagamentoForaDeVigencia : public std::exception
{
public:
    explicit PagamentoForaDeVigencia(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &mensagem() const { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// The NF-e `idNota` as one TX2 document ("INCLUIR" ... "SALVAR"); `chaveAcesso` receives its 44-digit key. The
// text is stored in ARQUIVO_TX2 of the invoice (a failure of that update is ignored). Raises ErroRotina for a
// blank key ("Atenção! A Chave de acesso não foi gerada corretamente!"), an own-issue entry whose category has no
// reversal movement, a natural-person issuer's series outside 920 to 969 and a switched-on technician's hash
// without a configured code; PagamentoForaDeVigencia for a payment type 16 to 19 before its in-force date;
// database errors as they come.
QStringList montarTx2NFe(korva::db::Connection &c, int idNota, const ContextoTx2NFe &contexto, QString &chaveAcesso);

// The NF-e of `nfe.id_nota` as TX2 into `nfe.NFe`, its key into `nfe.chave_acesso`, as both consoles compose a
// document of the batch. A payment type 16 to 19 before its in-force date puts the invoice back in typing
// (situation D) and raises PagamentoForaDeVigencia again.
void montarTx2NFe(korva::db::Connection &c, korva::edoc::TNFe &nfe, const ContextoTx2NFe &contexto);

// The document sent is the document keyed: the emission form the console recorded on the invoice for the send
// (`formaAplicada`; null: none, the text's own), the text's tpEmis and the form in the access key (its 35th digit)
// must be one. Raises ErroRotina naming the form applied, the text's and the key's otherwise, before anything is
// signed or sent.
void conferirFormaEmissaoNFe(const QString &numero, const QVariant &formaAplicada, const QString &tpEmis, const QString &chave);

// The invoice back in typing (situation D), where its situation allows it (edoc/core/GravacaoSituacao.h).
korva::edoc::ResultadoSituacao setarNFeDigitacao(korva::db::Connection &c, int idNota);

// The statements montarTx2NFe runs for an invoice, each with the one parameter :ID_NOTA (besides them it reads
// the technical notes' in-force dates, the model and the intermediary): what a measurement compares the build with.
QStringList consultasTx2NFe();

// The series rule of a natural-person issuer: series 920 to 969 only.
void validarSerieEmitentePF(int serie, bool pessoaFisica);

// The card-brand code of the national layout for the brand text of a card transaction ("99" for any other).
QString codigoBandeiraCartao(const QString &bandeira);

// Whether a GTIN has a valid check digit (8, 12, 13 or 14 digits).
bool gtinValido(const QString &gtin);

// The next batch number (KORVA_NFE.SQ_NUMERO_LOTE), appended to the batch as "NumLote=" + number.
qint64 proximoNumeroLoteNFe(korva::db::Connection &c, QStringList &lote);

} // namespace korva::edoc_manager
