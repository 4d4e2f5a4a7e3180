#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The partner (supplier, or the client of a returned sale), company and rural-property fields of the
// entry-invoice detail window, on the invoice record, without widgets.

// A supplier that shares a tax number with others, as the choice lists it.
struct FornecedorCnpj
{
    double codigo = 0;
    QString razaoSocial, endereco, uf;
};

// The partner edit that was left.
enum class EditParceiro { Codigo, Cnpj };

class ParceiroNotaEntrada
{
public:
    // Chooses among suppliers sharing a tax number: the chosen code, nothing when cancelled.
    using EscolheFornecedor = std::function<std::optional<double>(const QString &cnpj, const QVector<FornecedorCnpj> &)>;

    ParceiroNotaEntrada(dataset::DataSet &nota, db::Connection &c) : m_nota(nota), m_conn(c) {}

    EscolheFornecedor escolheFornecedor;
    // The rural-property panel is shown (true) or hidden (false; the property columns are cleared).
    std::function<void(bool visivel)> exibePropriedadeRural;
    // The transport company field's exit handler, after the carrier changed.
    std::function<void()> saiTransportadora;

    // State between entering and leaving the partner edits.
    QString vCGCFornecedorold;
    double codigo_fornecedor_pesquisa_lupa = 0;
    QVariant v_codigo_cliente_old, v_codigo_fornecedor_old;
    bool V_Carrega_CPF_CNPJ = false;
    bool parceiroCliente = false; // the code edit is bound to CODIGO_CLIENTE

    // Entering either partner edit.
    void entra();
    // Typing in the code edit: the commission closings chosen for the partner before no longer hold
    // (the agent's with `validaComissao`, the entity's with `validaComissaoEntidade`).
    void digitado(bool validaComissao, bool validaComissaoEntidade);
    // Leaving a partner edit: looks the partner up and takes its carrier. `transporteCte` tells that the
    // invoice is a CT-e (model "57") with the transport tab visible.
    void sai(EditParceiro editado, bool transporteCte);
    // The look-up button chose `codigo`: it is looked up even if it is the one already there.
    void escolhido(double codigo, bool transporteCte);

    void buscaFornecedor(EditParceiro ctrl);
    void buscaCliente(EditParceiro ctrl);
    // The supplier chosen among those of `cnpj`: code, name and state; nothing when cancelled.
    std::optional<FornecedorCnpj> selecionaFornecedorPorCNPJ(const QString &cnpj);
    // The transport company registered for the partner's entity, for a CT-e invoice; asks before
    // replacing one already set on an invoice being changed.
    void atualizaTransportadoraParceiro(bool transporteCte);
    // Whether the partner has a rural property; shows or hides the panel accordingly.
    bool verificaPropriedadeParceiro();

private:
    // The entity (ID_ENTIDADE) of the partner on the record, 0 when none.
    double entidadeParceiro() const;

    dataset::DataSet &m_nota;
    db::Connection &m_conn;
};

// Leaving the company field: the company's name, state and country, or the refusal "Empresa não
// permitida ou não cadastrada!" (CODIGO_EMPRESA cleared, silent abort) for a company that does not exist
// or is not permitted to the user.
void saiEmpresa(dataset::DataSet &nota, db::Connection &c);

// Leaving the rural-property field: its name and its city's state, or nothing when not found.
void saiPropriedadeRural(dataset::DataSet &nota, db::Connection &c);

} // namespace korva::entry_invoice
