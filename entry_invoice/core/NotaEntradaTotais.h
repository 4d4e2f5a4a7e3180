#pragma once

#include <functional>

namespace korva::dataset {
class DataSet;
class Query;
} // namespace korva::dataset
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The invoice total, the header values taken from the items, the weights, and what the value edits of
// the detail window's bottom panel do when they are entered and left. Works on the invoice record (the
// list window's record query); the window only forwards its edits' events.

// VALOR_TOTAL := FRETE + TOTAL_PRODUTOS + DESPESAS_ACESSORIAS + VALOR_IPI + VICMSMONORETEN +
// SUBSTITUICAO_ICMS + VALOR_SERVICO - DESCONTOS (NULL counts as 0), added in extended precision and
// stored without rounding; puts the record in edit first when it is browsing. A column that does not
// hold a number raises (VALOR_TOTAL keeps its value) instead of leaving a total of 0.
void CalculaValorTotal(dataset::DataSet &nota);

// Sets SUBSTITUICAO_ICMS, FRETE, VALOR_IMPOSTO_IMPORTACAO, QBCMONORETEN and VICMSMONORETEN to the sums
// of the invoice's items (0 without items), saves the record with `grava` (the record protocol's save,
// which runs the header validation) and puts it back in edit.
void AtualizaValorNota(dataset::Query &nota, const std::function<void()> &grava);

// PESO_BRUTO and PESO_LIQUIDO from the items that have a product: net = QUANTIDADE for unit "KG",
// else NVL(QUANTIDADE_CAIXA, QUANTIDADE) x product net weight when the product's
// APURACAO_QUANTIDADE_EXPEDIDA is 0, else QUANTIDADE; gross = net + the item's tare (once per item).
// The record's state is left as it is (callers have it in edit).
void PesoNota(dataset::DataSet &nota, db::Connection &c);

// Whether an item of the invoice carries a discount (the header discount edit is then disabled).
bool ItensComDesconto(db::Connection &c, double sequencialNotaEntrada);

// The value edits of the bottom panel.
struct ContextoTotais
{
    bool v_nf_importacao_cat108 = false;    // import category under the CAT 108 rule: no total
    bool solicitarBoletimOcorrencia = false; // the category asks for occurrence bulletins
    std::function<bool()> possuiBoletins;    // the invoice has bulletins
    std::function<void()> RecalculaImpostoItens;
    std::function<void(bool)> habilitaDescontoItens; // the item window's two discount edits
};

class TotaisNotaEntrada
{
public:
    TotaisNotaEntrada(dataset::DataSet &nota, ContextoTotais contexto);

    ContextoTotais &contexto() { return m_ctx; }

    // Takes the record's values when the window is shown.
    void LeValores();
    // The total, unless the CAT 108 rule switches it off.
    void Valor_Total();

    void DBEdit7Enter();  // Valor Produtos
    void DBEdit7Exit();
    void DBEdit9Enter();  // Despesas Acessórias
    void DBEdit9Exit();
    void DBEdit8Exit();   // Descontos
    void DBEdit6Exit();   // Frete
    void DBEdit26Exit();  // ICMS Substituição
    void DBEdit27Exit();  // IPI
    void DBEdit29Exit();  // Valor Serviço
    void DBEdit10Enter(); // Valor Total

    double old_total_produtos = 0, new_total_produtos = 0;
    double old_despesas_acessorias = 0, new_despesas_acessorias = 0;
    double old_descontos = 0, new_descontos = 0;

private:
    bool editando() const;
    double valor(const char *campo) const;
    void recalculaItens();

    dataset::DataSet &m_nota;
    ContextoTotais m_ctx;
};

} // namespace korva::entry_invoice
