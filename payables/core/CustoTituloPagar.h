#pragma once

#include "payables/core/TituloPagarDetalhe.h"

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::payables {

// One distribution line of a payable title as its dialog checks it: the destination is a commitment
// ("empenho") or, with the unified chart of accounts, a ledger account whose code the line keeps in
// CODIGO_EMPENHO, and an optional cost object.

// The ledger account of a code for a company (Q_ContaContabil): the account whose CONTA is the code, of
// the company or of a company of which it is a branch.
struct ContaContabil
{
    bool encontrada = false;
    int possuiCentroCusto = 0;   // the account takes a cost object
    int possuiObjetoCusto = 0;   // how many cost objects are linked to it
    QVariant codigoObjetoCusto;  // that object when exactly one is linked
    QString descricaoObjetoCusto;
    QVariant codigoContaContabil;
    QString conta;
};
ContaContabil LeContaContabil(korva::db::Connection &connection, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa);

// What the account does to the line's cost object (verifica_conta_contabil): fills it with the single
// linked object and locks it, frees it for the user, or clears and locks it.
enum class ObjetoCustoDaConta { Preenche, Libera, Limpa };
ObjetoCustoDaConta DecideObjetoCusto(const ContaContabil &conta);

// Whether the code may be the line's destination: with the unified chart, an active financial
// commitment of a group of type "D" or "I" whose code is a leaf ledger account of the company (or of the
// company it is a branch of); otherwise a commitment of the company linked to a cost object the session's
// user may use, active, financial, of such a group.
bool DestinoPermitido(korva::db::Connection &connection, bool unificado, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa);
// The refusal of a destination code.
QString MensagemDestinoRecusado(bool unificado);

// Whether the cost object may go with the destination: an active cost object the session's user may
// use, and, with the unified chart, linked to the account when the account has more than one linked
// object; otherwise linked to the commitment for the company.
bool ObjetoCustoPermitido(korva::db::Connection &connection, bool unificado, const QVariant &objeto, const QVariant &codigoEmpenho,
                          const QVariant &codigoEmpresa);
QString MensagemObjetoCustoRecusado(bool unificado);

// "(" code ") " description of a commitment; empty when there is none.
QString DescricaoEmpenho(korva::db::Connection &connection, const QVariant &codigoEmpenho);
// The ledger account that results from commitment, company and cost object: CONTA " - " DESCRICAO of
// the account KORVA_FIN.PROCURA_CONTA_EMPENHO names; empty when none.
QString RotuloContaContabil(korva::db::Connection &connection, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa, const QVariant &objeto);

// The look-ups of the line (word search, "Descrição" first, "Contendo"): the destinations the code may
// take ("Conta Contábil" or "Código Empenho", returned) for the company; the cost objects that may go
// with the destination ("Código", returned); the accounting histories ("Código" returned, searched by
// "Descrição", "Finalizado").
DefinicaoPesquisa PesquisaDestino(bool unificado, const QVariant &codigoEmpresa);
DefinicaoPesquisa PesquisaObjetoCusto(korva::db::Connection &connection, bool unificado, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa);
DefinicaoPesquisa PesquisaHistoricoContabil();

// The description of an accounting history code; empty when there is none.
QString DescricaoHistorico(korva::db::Connection &connection, const QVariant &codigoHistorico);
// Whether the accounting parameter "p$_visualiza_historico_titulo_pagar" is 1 (no row: not).
bool VisualizaHistoricoTituloPagar(korva::db::Connection &connection);

} // namespace korva::payables
