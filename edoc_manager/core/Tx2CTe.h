#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// One CT-e while a batch is built. The caller fills `id_cte` (and may fill `chave_acesso`); the builder fills
// `CTe` with the document's TX2 lines and `chave_acesso` with its 44-digit key.
struct TCTe
{
    double id_cte = 0;
    QStringList CTe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
};

// What the console gives the CT-e builder.
struct ContextoTx2CTe
{
    QString codigoCsrt; // the technician's security code (a secret: only its hash is written)
    // Progress-log lines (`erro` red): the e-mail line's missing addresses.
    std::function<void(const QString &texto, bool erro)> log;
    // The recipients' e-mail line closes the text for the document manager; the native manager hands the text
    // to its own CT-e component, which has no such line, and mails the CT-e itself.
    bool emailDestinatario = true;
    // The previous documents of a CT-e with a trip order: the document manager's text carries the order's keys
    // and then the CT-e's own; the native manager's the order's alone (the CT-e's own only without an order).
    bool anterioresSoDoPedido = false;
};

// The CT-e's TX2 text, as both managers build it from the CT-e's data view (KORVA_FIS.V_CTE, values already
// formatted for the layout) and its tables: the main section "incluirCTe" ... "salvarCTe" in the three layouts
// (the CT-e's VERSAO_MODAL "3.00", "4.00", any other the old 2.00), then its documents, service components,
// cargo, insurance (old layout), previous documents, multimodal keys, complements, toll vouchers (old layout),
// vehicles and drivers, and (unless the context leaves it out) the recipients' e-mail line. Which field a layout writes and when is decided by the field table of Tx2CTe.cpp (one row per field,
// in the text's order). Every query runs once per CT-e.
//
// The text goes into `cte.CTe` and is stored in ARQUIVO_TX2 of the CT-e (a failure of that store is ignored).
// Raises ErroRotina "Atenção! A Chave de acesso não foi gerada corretamente!" for a CT-e without its key, and
// for a switched-on technician's hash without a configured code; database errors as they come.
void montarTx2CTe(korva::db::Connection &c, TCTe &cte, const ContextoTx2CTe &contexto);

// The batch envelope of the layouts before 4.00: the next batch number (KORVA_FIS.SQ_CTE_NUMERO_LOTE) and,
// unless the company's layout `versaoCteModal` trimmed is "4.00", the lines "incluirenviCTe", "idLote=",
// "versao=" (the layout as stored) and "salvarenviCTe" appended to `lote`.
qint64 montarLoteCTe(korva::db::Connection &c, const QString &versaoCteModal, QStringList &lote);

// The text stored in ARQUIVO_TX2 of the CT-e; a database error is swallowed.
void gravarTx2CTe(korva::db::Connection &c, const TCTe &cte);

// The line "emaildestinatario=" with the billing addresses (KORVA_VEN.ENTIDADE_EMAIL of type "FA") of the party
// that takes the CT-e's service, separated by ","; a taker without one is logged in red, and the line is
// written all the same.
void escreverEmailDestinatarioCTe(korva::db::Connection &c, TCTe &cte, const ContextoTx2CTe &contexto);

// Whether a vehicle's state is one of the 28 codes (an empty text passes).
bool ufValida(const QString &uf);

// The vehicle and ICMS checks a CT-e passes before it is sent: every failure a red line of `log` (the first
// preceded by an empty red line), `identificador` the number or key the lines show. A CT-e without vehicles is
// logged in black and passes.
bool validarVeiculosCTe(korva::db::Connection &c, const QString &identificador, double idCte,
                        const std::function<void(const QString &texto, bool erro)> &log);

} // namespace korva::edoc_manager
