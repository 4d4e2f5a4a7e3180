#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/core/DialogosNota.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::ui {
class DBEdit;
}

namespace korva::items {

// The invoice as the other-tax line needs it.
struct NotaImpostos
{
    NotaDialogo nota;
    double codigoPais = 0;
    bool ehFrete = false;
    double categoriaEntrada = 0;
    QString natureza; // the nature typed on the detail window's tax tab
};

// What the other-tax dialog asks of the detail window: the invoice, the new line's first values and the
// invoice's own check and save of a line.
struct ServicosOutraTributacao
{
    std::function<NotaImpostos()> nota;
    std::function<QVariantMap(const NotaImpostos &)> novaLinha;
    std::function<void(QVariantMap &linha, const NotaImpostos &, bool painelRetencaoVisivel)> valida;
    std::function<void(const QVariantMap &linha, bool inserindo)> grava;
};

// "Detalhes Imposto": one other-tax or withholding line of the invoice, its withholding code and the value
// released by hand or computed from base and rate.
class TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(ServicosOutraTributacao servicos, QWidget *parent = nullptr);

    korva::dataset::Query *Q_Outra_Tributacao = nullptr;
    korva::dataset::DataSource *DS_Outra_Tributacao = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // CODIGO_TIPO_IMPOSTO
    QToolButton *b_imposto = nullptr;
    korva::ui::DBEdit *DBText1 = nullptr; // NOME_IMPOSTO
    QWidget *pnlRetencao = nullptr;
    korva::ui::DBEdit *DBEdit2 = nullptr; // CODIGO_RETENCAO
    QToolButton *b_retencao = nullptr;
    korva::ui::DBEdit *DBText2 = nullptr; // DESCRICAO_CODIGO_RETENCAO
    korva::ui::DBEdit *DBEdit3 = nullptr; // BASE_CALCULO
    korva::ui::DBEdit *DBEdit4 = nullptr; // ALIQUOTA
    korva::ui::DBEdit *DBEdit5 = nullptr; // IMPOSTO_CREDITADO
    QCheckBox *CheckBox1 = nullptr;       // LIBERADO_IMPOSTO_CREDITADO

    // A new line, or the line `sequencialTributacao` of the invoice.
    void abre(std::optional<double> sequencialTributacao = std::nullopt);
    void DBEdit1Exit();
    void DBEdit2Exit();
    // The look-ups of the tax kind and of the withholding code (F3 in their edits).
    void b_impostoClick();
    void b_retencaoClick();
    void CheckBox1Click();
    void DBEdit3Exit();
    void DBEdit4Exit();
    // The invoice's check and save of the line; a refusal keeps the line in edit.
    void Grava() override;

protected:
    void FormShow() override;

private:
    void saiValor(const char *campo, double &antigo, double &novo);
    double valor(const char *campo) const;
    bool editando() const;
    ServicosOutraTributacao m_servicos;
    NotaImpostos m_nota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
    double baseCalculo_Old = 0, baseCalculo_New = 0, aliquota_Old = 0, aliquota_New = 0;
};

} // namespace korva::items
