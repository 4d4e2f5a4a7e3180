#pragma once

#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SelecaoNFe.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// Undoing the billing of shipping-list invoices, as both consoles do it: each invoice in its own transaction,
// the database package returning its order to the state before billing, the retained ICMS-ST control of its
// outgoing note unwound, and the webhooks API told that the shipping list's billing reclassification is gone.
//
// The notice goes out only once the package has succeeded, inside the invoice's transaction; when the commit
// then fails, a compensating notice ("I") tells the API that the reclassification is there after all. An
// invoice whose package fails is rolled back and sends nothing; the following invoices are still undone.

struct NotaDesfazer
{
    double sequencialRomaneio = 0;
    double sequencialPedido = 0;
    double sequencialNotaSaida = 0;
    bool reentrega = false; // a re-delivery order ("REENTREGA" "Sim")
    QString documento;      // how the log names the invoice
};

// The webhooks notice of a shipping list: "OK", or the text of its failure.
using PostagemReclassificacao = std::function<QString(const QString &idRomaneio, const QString &operacao)>;

// The reclassification notice of the shipping list with the operation ("D" delete, "I" insert), sent only when
// the shipping list has reclassified items and the registry has the API "BrenvikaWebhooks" with the resource
// "Reclassificacao". A failure raises "Erro ao comunicar com o WebHooks " + carriage return + its text.
// `postar` empty: the registry's client (TReclassificacao, kind "FAT").
void postarReclassificacaoFaturamento(korva::db::Connection &c, double sequencialRomaneio, const QString &operacao,
                                      const PostagemReclassificacao &postar = {});

// The units of the retained-ICMS-ST entry items the outgoing note used become available again: for each of
// its control rows, the first control row of the same entry invoice and material that belongs to another
// note gets the entry quantity minus the units those other notes use, when that is above zero. Nothing
// happens when the note's first row has no entry invoice, or when no other note uses the item.
void recalcularUnidadesIcmsStRetido(korva::db::Connection &c, double sequencialNotaSaida);
// The note's rows of KORVA_VEN.CONTROLE_ICMSST_RETIDO deleted.
void excluirControleIcmsStRetido(korva::db::Connection &c, double sequencialNotaSaida);
// Whether the note has rows in KORVA_VEN.CONTROLE_ICMSST_RETIDO.
bool possuiControleIcmsStRetido(korva::db::Connection &c, double sequencialNotaSaida);

struct ResultadoDesfazer
{
    QList<double> desfeitas; // SEQUENCIAL_NOTA_SAIDA of the invoices undone and committed
    QStringList erros;       // the failures, one per invoice that stays billed
    QString recusa;          // the refusal that stopped the run before an invoice (DesfazimentoFaturamento::recusa)
};

// The refusal of undoing the billing of a shipping list whose remittance on behalf of a buyer is closed: an order of
// a category that demands the buyer's sale key, the remittance closed (DATA_FECHAMENTO_REMESSA) and the buyer's
// sale invoice referenced. Empty when the list may be undone.
QString recusaDesfazerRemessaContaOrdem(korva::db::Connection &c, double sequencialRomaneio);

// The invoices of this session's selection (key list 1) that have an outgoing note, in the shipping list's order
// (number, then id), with what the billing-undo check reads of each.
struct NotaSelecionadaDesfazer
{
    NotaDesfazer nota;
    LinhaFaturamento linha;
};
QList<NotaSelecionadaDesfazer> notasDesfazerSelecao(korva::db::Connection &c);

class DesfazimentoFaturamento
{
public:
    explicit DesfazimentoFaturamento(korva::db::Connection &c) : m_c(c) {}

    // The webhooks notice (empty: the registry's client) and how the transaction is committed (empty: the
    // connection's commit); the log of each invoice's failure (red) and compensating notice.
    PostagemReclassificacao postar;
    std::function<void(korva::db::Connection &)> confirmar;
    LogConsole log;

    // Undoes each invoice in turn (the package "KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO", the notice "D",
    // the ICMS-ST control of a note that is not a re-delivery), committing each before the next one starts.
    ResultadoDesfazer desfazer(const QList<NotaDesfazer> &notas);

    // Whether the first failing invoice ends the run (those after it are not touched), as the native console does;
    // the server-mode console goes on with the next one.
    bool pararNaFalha = false;
    // A refusal checked before each invoice: a text stops the run there, with nothing of that invoice done.
    std::function<QString(const NotaDesfazer &)> recusa;

private:
    korva::db::Connection &m_c;
};

} // namespace korva::edoc_manager
