#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include <QVariantMap>

#include <functional>
#include <optional>

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
} // namespace korva::dataset
namespace korva::ui {
class DBEdit;
class DBRadioGroup;
} // namespace korva::ui

namespace korva::items {

// What the tax summary dialog asks of the detail window: the invoice, the new line's first values, the
// remark configured for the chosen kind and treatment, and the invoice's completion and save of a line.
struct ServicosTributacaoNota
{
    std::function<NotaImpostos()> nota;
    std::function<QVariantMap(const NotaImpostos &)> novaLinha;
    std::function<QString(const NotaImpostos &, double tipoImposto, double tipoTributacao)> observacao;
    std::function<void(QVariantMap &linha, const NotaImpostos &, bool inserindo)> grava;
};

// "Nota Entrada Tributação Detalhe ": a manual ICMS or IPI line of the invoice's tax summary, exempt or
// other ("Isentas", "Outras").
class TF_Nota_Entrada_Detalhe_Tributacao_Novo : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Tributacao_Novo(ServicosTributacaoNota servicos, QWidget *parent = nullptr);

    korva::dataset::Query *Q_Grid_Tributacao = nullptr;
    korva::dataset::DataSource *ds_grid_tributacao = nullptr;
    korva::ui::DBEdit *DBEdit1 = nullptr; // BASE_CALCULO
    korva::ui::DBRadioGroup *DBRadioGroup1 = nullptr; // CODIGO_TIPO_IMPOSTO
    korva::ui::DBRadioGroup *DBRadioGroup2 = nullptr; // CODIGO_TIPO_TRIBUTACAO
    korva::ui::DBEdit *DBEdit2 = nullptr; // ALIQUOTA
    korva::ui::DBEdit *DBEdit3 = nullptr; // IMPOSTO_CREDITADO
    korva::ui::DBEdit *DBEdit4 = nullptr; // ALIQUOTA_ICMS_CORRESP
    korva::ui::DBEdit *DBEdit5 = nullptr; // OBSERVACOES

    // A new line of the invoice, or its stored line `sequencialTributacao` to change.
    void abre(std::optional<double> sequencialTributacao = std::nullopt);
    void HabilitaDesabilita();
    // Leaving the treatment group of a new line: the remark configured for the nature, kind and treatment.
    void DBRadioGroup2Exit();
    void Grava() override;

protected:
    void FormShow() override;

private:
    ServicosTributacaoNota m_servicos;
    NotaImpostos m_nota;
    korva::dataset::UpdateSQL *m_upd = nullptr;
};

} // namespace korva::items
