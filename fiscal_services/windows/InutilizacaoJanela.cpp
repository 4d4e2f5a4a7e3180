#include "fiscal_services/windows/InutilizacaoJanela.h"

#include "edoc_manager/core/MensagemManager.h"
#include "fiscal_services/core/MovimentoCaixas.h"
#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/ControlKind.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

using core::MessageDlg;

InutilizacaoJanela::InutilizacaoJanela(QWidget *owner) : TF_Single_Form5(owner)
{
    resize(1000, 540);
    B_Grava = forms::addSpeedButton(m_layout, QStringLiteral("B_Grava"), QStringLiteral("&Inutilizar"), QStringLiteral("Inutiliza faixa de numeração"),
                                    true);
    auto *v = new QVBoxLayout(Client);
    m_campos = new QFormLayout;
    v->addLayout(m_campos);
    DBEdit1 = forms::control<QLineEdit>(Client, "DBEdit1", ui::ControlKind::TDBEdit);
    DBEdit1->setMaxLength(5);
    DBEdit2 = forms::control<QLineEdit>(Client, "DBEdit2", ui::ControlKind::TDBEdit);
    DBEdit2->setValidator(new QIntValidator(1, 999999999, DBEdit2));
    DBEdit3 = forms::control<QLineEdit>(Client, "DBEdit3", ui::ControlKind::TDBEdit);
    DBEdit3->setValidator(new QIntValidator(1, 999999999, DBEdit3));
    DBEdit4 = forms::control<QLineEdit>(Client, "DBEdit4", ui::ControlKind::TDBEdit);
    DBEdit4->setMaxLength(60);
    forms::addFieldRow(m_campos, {{QStringLiteral("Série"), DBEdit1}, {QStringLiteral("Faixa Inicial"), DBEdit2}, {QStringLiteral("Faixa Final"), DBEdit3}});
    forms::addField(m_campos, QStringLiteral("Motivo"), DBEdit4);
    cxGrid1 = forms::control<QTableWidget>(Client, "cxGrid1", ui::ControlKind::None);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(cxGrid1, 1);
    connect(B_Grava, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_GravaClick(); }); });
}

db::Connection &InutilizacaoJanela::conexao() const
{
    return ConexaoDataBase();
}

FaixaInutilizacao InutilizacaoJanela::faixa() const
{
    FaixaInutilizacao f;
    f.serie = DBEdit1->text();
    f.numeroInicial = DBEdit2->text();
    f.numeroFinal = DBEdit3->text();
    f.motivo = DBEdit4->text();
    return f;
}

void InutilizacaoJanela::limpaFaixa()
{
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
        e->clear();
}

void InutilizacaoJanela::atualizaLista()
{
    const SqlInutilizacoes s = sqlLista();
    const db::ResultSet r = conexao().query(s.sql, s.valores);
    QStringList titulos = {QStringLiteral("Série"), QStringLiteral("Faixa Inicial"), QStringLiteral("Faixa Final"), QStringLiteral("Motivo"),
                           QStringLiteral("Data"),  QStringLiteral("Protocolo"),     QStringLiteral("Usuário")};
    const bool operacao = documento() != DocumentoInutilizacao::CTe;
    if (operacao)
        titulos << QStringLiteral("Operação");
    cxGrid1->clear();
    cxGrid1->setColumnCount(int(titulos.size()));
    cxGrid1->setHorizontalHeaderLabels(titulos);
    cxGrid1->setRowCount(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        // Columns 1 to 7 of the statement; the operation (8) as its text.
        for (int c = 0; c < 7; ++c) {
            QVariant v = r.value(i, c + 1);
            QString texto = c == 4 ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : v.toString();
            cxGrid1->setItem(i, c, new QTableWidgetItem(texto));
        }
        if (operacao)
            cxGrid1->setItem(i, 7, new QTableWidgetItem(r.value(i, 8).toInt() == 0 ? QStringLiteral("0 - Entrada") : QStringLiteral("1 - Saída")));
    }
    const int larguras[] = {50, 90, 90, 260, 120, 130, 90, 90};
    for (int c = 0; c < cxGrid1->columnCount(); ++c)
        cxGrid1->setColumnWidth(c, larguras[c]);
}

void InutilizacaoJanela::B_GravaClick()
{
    if (MessageDlg(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    const FaixaInutilizacao f = faixa();
    if (const auto recusa = verificaFaixa(documento(), f)) {
        MessageDlg(recusa->mensagem, recusa->aviso ? core::mtWarning : core::mtError, core::mbOK);
        core::Abort();
    }
    ResultadoInutilizacao r;
    try {
        r = inutiliza(f);
    } catch (const core::Exception &e) {
        // The server's or the authority's refusal, under the window's own heading; the document manager's told in
        // words rather than by the name of its exception class.
        throw core::Exception(QString::fromUtf8("Problemas ao Inutilizar numeração!\r") + edoc_manager::mensagemDoManager(e.message()));
    }
    MessageDlg(r.mensagem, core::mtInformation, core::mbOK);
    if (r.gravada) {
        limpaFaixa();
        atualizaLista();
    }
}

} // namespace korva::fiscal_services
