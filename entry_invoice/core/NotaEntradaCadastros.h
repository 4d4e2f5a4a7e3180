#pragma once

#include "entry_invoice/core/NotaEntradaCabecalho.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The fields of the entry-invoice detail window that hold a code of another register (transport modality,
// carrier, towns, currency, requester, account, cost object, product reception and the two commission
// closings): their look-ups and the checks run when their edit is left, on the invoice record. A refusal
// shows its message and aborts silently (core::Abort), unless written otherwise; every value is bound.

// --- Transport ------------------------------------------------------------------------------------------------

// The freight modes of the combo (Q_ModalidadeFrete): CODIGO ("C" for mode 0, "F" for 1, the digit
// otherwise) and DESCRICAO ("<mode> - <description>"); modes 0-4 and 9, every mode when the NF-e layout
// `versaoXmlNfe` begins with a number above 3.
PesquisaCabecalho pesquisaModalidadeFrete(const QString &versaoXmlNfe);

// The transport modality (its code as typed): its key, description and plate flag, or the refusal
// "Modalidade de Transporte não encontrada!". Empty, the modality is cleared. Returns whether the plate
// controls show (utiliza_placa 1), nothing when they stay as they are (empty edit, record not edited).
std::optional<bool> saiModalidadeTransporte(dataset::DataSet &nota, db::Connection &c);

// The carrier: 0 or empty clears its name; otherwise its plate, plate state and name, or the refusals
// "Tranportadora não encontrada ou não cadastrada!" and, for an inactive entity, the error "Atenção! Essa
// Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ". A carrier without
// an entity has no entity to be inactive and passes.
void saiTransportadora(dataset::DataSet &nota, db::Connection &c);

// The town of origin (`origem`) or destination: its description, empty for an unknown town.
void saiCidadeFrete(dataset::DataSet &nota, db::Connection &c, bool origem);
// The currency's description, empty for an unknown code.
void saiMoeda(dataset::DataSet &nota, db::Connection &c);

// --- Requester, account and cost object ---------------------------------------------------------------------

// The requester's name (in any state of the record) and the refusal "Atenção! Esse Solicitante encontra-se
// inativado no Sistema. Verificar o Cadastro de Entidades! " for an inactive entity.
void saiSolicitante(dataset::DataSet &nota, db::Connection &c);

// The account ("Conta Contábil" with the unified chart, "Empenho" otherwise) look-up: the active financial
// accounts; with the unified chart only leaf ledger accounts of the invoice's company or of the company it
// is a branch of.
PesquisaCabecalho pesquisaEmpenho(bool planoContasUnificado, const QVariant &empresa);

// What the unified chart's account does to the invoice's cost object (verifica_conta_contabil): fills it
// with the account's single cost object, frees it, or clears it. Returns whether the cost-object button
// stays enabled; `possuiObjetoCusto` and `contaContabil` take what the cost-object look-up filters by.
struct ContaDaNota
{
    bool objetoCustoLivre = true;
    int possuiObjetoCusto = 0;
    QVariant contaContabil;
};
ContaDaNota verificaContaContabil(dataset::DataSet &nota, db::Connection &c);

// The account: its description; with the unified chart the account check above (`conta` receives it);
// then the refusals "Conta Contábil Desativada!!" / "Empenho Desativado!!" and "Conta Contábil não ativada
// para Financeiro!!" / "Empenho não ativado para Financeiro!!". An unknown account passes.
void saiEmpenho(dataset::DataSet &nota, db::Connection &c, bool planoContasUnificado, ContaDaNota *conta = nullptr);

// The cost-object look-up: the active cost objects; with the unified chart and an account of more than
// one allowed cost object, only those.
PesquisaCabecalho pesquisaObjetoCusto(bool planoContasUnificado, const ContaDaNota &conta);
// The cost object: its description and the refusal "Objeto de Custo não esta Ativo!!" for an inactive or
// unknown one.
void saiObjetoCusto(dataset::DataSet &nota, db::Connection &c);

// --- Product reception ------------------------------------------------------------------------------------------

// The receptions of the supplier's entity and the invoice's company not invoiced (no invoice with their
// number and series) and linked to no invoice: "Código Recepção", "Data", "Nº Romaneio".
PesquisaCabecalho pesquisaRecepcaoProduto(db::Connection &c, const dataset::DataSet &nota);
// The reception: of the supplier's entity and the invoice's company and not invoiced; a new one (a new
// invoice, or a reception other than the one read) also linked to no invoice. Otherwise "Recepção do
// Produto não informada no Sistema!", the reception cleared. A supplier without an entity has none.
void saiRecepcaoProduto(dataset::DataSet &nota, db::Connection &c);

// --- Commission closings --------------------------------------------------------------------------------------

inline const char *const kInformeFornecedor = "Informe o Fornecedor!";

// The agent's closings of the invoice's supplier offered by the look-up: created on or after the day the
// closing process starts, calculated, held by no other invoice.
PesquisaCabecalho pesquisaContaCorrenteAgente(db::Connection &c, const dataset::DataSet &nota);
// The agent closing typed (in any state): created on or after the moment the process starts, calculated,
// held by no other invoice, of the invoice's supplier. Refused: the warning "Fornecedor informado na nota
// diferente do representante informado no fechamento da comissão!" or "Comissão de Fechamento inválida ou
// não foi fechada a comissão!" and the closing cleared; returns false so the field takes the focus.
bool saiContaCorrenteAgente(dataset::DataSet &nota, db::Connection &c);

// The entity closing's kind: "CG" for a purchase commission, "FG" for a purchase freight.
QString tipoFechamentoEntidade(bool validaComissaoCompra);
PesquisaCabecalho pesquisaComissaoEntidade(db::Connection &c, const dataset::DataSet &nota, const QString &tipo);
// The five-line warning of an entity closing not found.
QString mensagemFechamentoEntidade(const QString &tipo);
// As saiContaCorrenteAgente for the entity closing of kind `tipo`: "Fornecedor informado na nota diferente
// da entidade informada no fechamento da comissão!" or the five-line warning.
bool saiComissaoEntidade(dataset::DataSet &nota, db::Connection &c, const QString &tipo);

} // namespace korva::entry_invoice
