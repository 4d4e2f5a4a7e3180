/*
 * Shows one purchase-order item in labels and lists the entry invoices tied to it in a read-only
 * grid. The constructor builds the widgets and prepares the query without opening it; mostraItem
 * then copies the caller's current record into the labels and reopens the query with that record's
 * order and material. The labels are held in a map keyed by column name, which is how the two
 * steps find each other. The dialog reads the caller's dataset at the moment of the call, so
 * another item needs another call.
 */
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_OC_Novo.h"

#include "entry_invoice/core/OrdemCompraNota.h"
#include "forms/kit/FormKit.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::entry_invoice {

using namespace korva;

TF_Nota_Entrada_Detalhe_OC_Novo::TF_Nota_Entrada_Detalhe_OC_Novo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_OC_Novo"));
    setWindowTitle(QStringLiteral("Notas de Entrada vinculadas ao Item da Ordem de Compra"));
    Q_Notas = new dataset::Query(this);
    Q_Notas->setObjectName(QStringLiteral("Q_Notas"));
    Q_Notas->SQL().SetText(sqlNotasItemOrdemCompra());
    // The grid reaches the query through this source, so reopening Q_Notas is enough to change the
    // listed rows.
    DS_Notas = new dataset::DataSource(Q_Notas, this);

    auto *layout = new QVBoxLayout(this);
    auto *dados = new QFormLayout;
    // This label is not put in the map, so mostraItem leaves its text alone.
    DBText3 = forms::control<QLabel>(this, "DBText3", ui::ControlKind::TLabel);
    dados->addRow(QStringLiteral("Material"), DBText3);
    const struct
    {
        const char *campo, *titulo;
    } rotulos[] = {{"ANO_NUMERO_ORDEM_COMPRA", "Ano / Ordem Compra"},
                   {"VALOR_UNITARIO", "Valor Unitário"},
                   {"VALOR_IMPOSTOS", "Impostos"},
                   {"FRETE", "Frete"},
                   {"ACRESCIMO_VALOR", "Acréscimos"},
                   {"DESCONTO_VALOR", "Descontos"},
                   {"VALOR_TOTAL", "Valor Total"},
                   {"QUANTIDADE", "Quantidade Comprada"},
                   {"QUANTIDADE_RECEBIDA", "Quantidade Recebida"},
                   {"QUANTIDADE_SALDO", "Saldo"}};
    for (const auto &r : rotulos) {
        const QString campo = QString::fromLatin1(r.campo);
        // The object name is built from the column: FRETE gives "DBText_FRETE".
        auto *l = forms::control<QLabel>(this, (QStringLiteral("DBText_") + campo).toLatin1().constData(), ui::ControlKind::TLabel);
        // The key must be the exact column name, because mostraItem passes it to FindField on the
        // caller's dataset.
        m_rotulos.insert(campo, l);
        dados->addRow(QString::fromUtf8(r.titulo), l);
    }
    layout->addLayout(dados);

    view_Notas = forms::control<ui::DBGrid>(this, "view_Notas", ui::ControlKind::None);
    view_Notas->SetDataSource(DS_Notas);
    view_Notas->SetReadOnly(true);
    const struct
    {
        const char *campo, *titulo, *soma;
    } colunas[] = {{"CODIGO_MODELO_DOCUMENTO", "Modelo", nullptr},
                   {"ESPECIE", "Espécie", nullptr},
                   {"SERIE", "Série", nullptr},
                   {"NOTA_ENTRADA", "Número", nullptr},
                   {"DATA_EMISSAO", "Emissão", nullptr},
                   {"DATA_ENTRADA", "Entrada", nullptr},
                   {"DESCRICAO_SITUACAO", "Situação", nullptr},
                   {"CODIGO_REMETENTE", "Código", nullptr},
                   {"NOME_REMETENTE", "Remetente", nullptr},
                   {"QUANTIDADE", "Quantidade", ",0.0000"},
                   {"UNIDADE_ENTRADA", "Unidade", nullptr},
                   {"VALOR_UNITARIO_ITEM", "Valor Unitário", nullptr},
                   {"VALOR_TOTAL", "Valor Total", ",0.00"}};
    for (const auto &c : colunas) {
        ui::GridColumn g;
        g.FieldName = QString::fromLatin1(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.ReadOnly = true;
        // Only columns with a format get a footer sum: the quantity with four decimals and the
        // total value with two.
        if (c.soma) {
            g.FooterKind = ui::GridColumn::Sum;
            g.FooterFormat = QString::fromLatin1(c.soma);
        }
        view_Notas->AddColumn(g);
    }
    layout->addWidget(view_Notas, 1);

    auto *barra = new QHBoxLayout;
    B_Sair = forms::control<QPushButton>(this, "B_Sair", ui::ControlKind::TBitBtn);
    B_Sair->setText(QStringLiteral("&Sair"));
    barra->addStretch();
    barra->addWidget(B_Sair);
    layout->addLayout(barra);
    connect(B_Sair, &QPushButton::clicked, this, [this] { reject(); });
    resize(900, 420);
}

void TF_Nota_Entrada_Detalhe_OC_Novo::mostraItem(dataset::DataSet &itens)
{
    // Without a current record the labels are emptied and the parameters become null, so nothing
    // of the item shown before remains.
    const bool temLinha = itens.Active() && !itens.IsEmpty();
    for (auto it = m_rotulos.cbegin(); it != m_rotulos.cend(); ++it) {
        // A column the caller's dataset does not have leaves its label empty. The display text
        // carries over the caller's own number formats.
        const dataset::Field *f = temLinha ? itens.FindField(it.key()) : nullptr;
        it.value()->setText(f ? f->DisplayText() : QString());
    }
    // The parameters use FieldByName and not FindField, because unlike the labels these three
    // columns are required of the caller.
    const auto valor = [&](const char *campo) { return temLinha ? itens.FieldByName(QString::fromLatin1(campo)).Value() : QVariant(); };
    // The query is closed before its parameters change, and the Open below runs it with the new
    // ones.
    Q_Notas->Close();
    Q_Notas->ParamByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(valor("ANO_ORDEM_COMPRA"));
    Q_Notas->ParamByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(valor("NUMERO_ORDEM_COMPRA"));
    Q_Notas->ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(valor("CODIGO_MATERIAL"));
    Q_Notas->Open();
}

} // namespace korva::entry_invoice
