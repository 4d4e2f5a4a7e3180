/*
 * Shows the accounting inconsistencies of the current database session in a modal window with a
 * read-only grid, and prints the same rows as a report. The constructor attaches the grid and the
 * report to one query and opens it last, so both draw on a single row set. The company and period
 * texts are also fixed at construction and are copied into the page header at each print. Printing
 * goes from the button straight to the printer the user picks.
 */
#include "forms/dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include "globals/U_KORVA.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/formats/DateTime.h"
#include "platform/core/Application.h"
#include "platform/reports/Report.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Errors.h"

#include <algorithm>

#include <QPrinter>
#include <QRectF>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;

namespace korva::forms {

// Creating a window does not change this pointer; the constructor leaves it alone.
TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

using namespace korva;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setModal(true);
    resize(800, 450);
    B_Imprime = forms::addSpeedButton(m_layout, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                      QStringLiteral("Imprimir o relatório"), true);
    // The print step may throw, and Qt slots must not let exceptions escape into the event loop,
    // so the click runs inside Guarded.
    connect(B_Imprime, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_ImprimeClick(); }); });

    Q_Inconsistencia = new dataset::Query(this);

    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // This session's inconsistencies only.
    Q_Inconsistencia->SQL().SetText(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO\n"
                                                   "  from korva_fis.inconsistencia_contabilizacao i\n"
                                                   " where i.sessao = KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.sessao\n"
                                                   " order by i.data, i.especie"));
    DS_Inconsistencia = new dataset::DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = forms::control<ui::DBGrid>(Client, "cxGrid1", ui::ControlKind::TDBGrid);
    cxGrid1->SetReadOnly(true);
    // Field names are plain ASCII, while the titles carry accents and must be decoded as UTF-8.
    // DESCRICAO is the 250-character extract made by the query; the report prints the full
    // DESCRICAO_ERRO instead.
    const struct
    {
        const char *field;
        const char *title;
    } columns[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
                   {"ESPECIE", "Espécie"},       {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};
    for (const auto &c : columns) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(c.field);
        column.Title = QString::fromUtf8(c.title);
        // The row count sits under the first column only.
        if (column.FieldName == QLatin1String("CODIGO_EMPRESA")) {
            column.FooterKind = ui::GridColumn::Count;
            column.FooterFormat = QStringLiteral("Total:,0");
        }
        cxGrid1->AddColumn(column);
    }
    cxGrid1->SetDataSource(DS_Inconsistencia);
    auto *layout = new QVBoxLayout(Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
    // Needs Q_Inconsistencia to exist already, because the report is bound to it here. FormCreate
    // follows, so the rows are fetched once every consumer is attached.
    criaRelatorio();
    FormCreate();
}

// Lays out the bands once; positions depend on the printable width, so margins are set before it
// is read. Rows are not touched here, as the query is still closed.
void TF_ProcessarContabilizacaoInconsistencia::criaRelatorio()
{
    using namespace korva::reports;
    Relatorio = new Report(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->SetTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    Relatorio->SetMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    Relatorio->SetDataSet(Q_Inconsistencia);
    const double largura = Relatorio->PrintableWidth();

    Band &cabecalho = Relatorio->AddBand(BandType::PageHeader, 24);
    cabecalho.AddLabel(QStringLiteral("Relação Inconsistências Contabilização"), {0, 1, 130, 7})
        .SetBandAlign(BandAlign::Right)
        .SetAlignment(Qt::AlignRight | Qt::AlignVCenter)
        .SetFontSize(12)
        .SetBold(true);
    cabecalho.AddLabel(QStringLiteral("Empresa:"), {0, 10, 18, 5}).SetBold(true);
    // Left empty on purpose: RelatorioBeforePrint finds this label and lblPeriodo by name and
    // fills them, so the names must match there.
    cabecalho.AddLabel(QString(), {19, 10, largura - 19, 5}).SetName(QStringLiteral("lblEmpresa"));
    cabecalho.AddLabel(QStringLiteral("Período:"), {0, 15, 18, 5}).SetBold(true);
    cabecalho.AddLabel(QString(), {19, 15, 100, 5}).SetName(QStringLiteral("lblPeriodo"));
    cabecalho.AddLine({0, 22, largura, 0.3});

    // Columns: company and key right-aligned, the description in full over the rest of the width.
    struct Coluna
    {
        const char *titulo, *campo;
        double esquerda, largura;
        bool direita;
    };
    // Left edge and width of each column, with a gap of one or two units between neighbours: Data
    // covers 17 to 37 and Chave starts at 38. Descrição takes what is left, so a printable width
    // of 197.3 gives it 84.3.
    const Coluna colunas[] = {{"Empresa", "CODIGO_EMPRESA", 0, 15, true}, {"Data", "DATA", 17, 20, false},
                              {"Chave", "CHAVE", 38, 28, true},          {"Espécie", "ESPECIE", 68, 18, false},
                              {"Documento", "DOCUMENTO", 87, 24, false}, {"Descrição", "DESCRICAO_ERRO", 113, largura - 113, false}};
    Band &titulos = Relatorio->AddBand(BandType::ColumnHeader, 7);
    Band &detalhe = Relatorio->AddBand(BandType::Detail, 5);
    // Heading and value share the same left edge, width and alignment, which keeps them lined up
    // on paper.
    for (const Coluna &c : colunas) {
        const Qt::Alignment alinhamento = (c.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        titulos.AddLabel(QString::fromUtf8(c.titulo), {c.esquerda, 0.5, c.largura, 5}).SetBold(true).SetAlignment(alinhamento);
        DataText &t = detalhe.AddDataText(QString::fromLatin1(c.campo), {c.esquerda, 0, c.largura, 5});
        // The element is named after its field; the height calculation below looks up
        // DESCRICAO_ERRO by that name.
        t.SetName(QString::fromLatin1(c.campo)).SetAlignment(alinhamento);
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            t.SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        // Top alignment replaces the centred one set above, so the first line of a long
        // description stays level with the other columns of the row.
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO"))
            t.SetWordWrap(true).SetAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    titulos.AddLine({0, 6.5, largura, 0.3});
    // The description grows with its text; the band with it.
    detalhe.BeforePrint = [](Band &b) {
        Element *descricao = b.FindElement(QStringLiteral("DESCRICAO_ERRO"));
        const dataset::DataSet *ds = b.ParentReport()->DataSet();
        const dataset::Field *f = ds ? ds->FindField(QStringLiteral("DESCRICAO_ERRO")) : nullptr;
        const QString texto = f && !f->IsNull() ? f->AsString() : QString();
        // Never below the normal row height of 5: a text 3.8 high still gets 5, one 12 high gets
        // 12.5. A null or absent field counts as empty text.
        const double altura = std::max(5.0, reports::wrappedTextHeight(descricao->Font(), texto, descricao->Width()) + 0.5);
        QRectF caixa = descricao->Geometry();
        caixa.setHeight(altura);
        descricao->SetGeometry(caixa);
        // Set for each row, so the band shrinks again after a long description.
        b.SetHeight(altura);
        return true;
    };

    Band &rodape = Relatorio->AddBand(BandType::PageFooter, 8);
    rodape.AddLine({0, 0.5, largura, 0.3});
    rodape.AddLabel(QStringLiteral("Korva - Sistemas Corporativos - RB"), {0, 2, 80, 5}).SetFontSize(7);
    rodape.AddLabel(QStringLiteral("Emissão:"), {largura / 2 - 25, 2, 14, 5}).SetFontSize(7);
    rodape.AddSysData(SysDataKind::DateTime, {largura / 2 - 11, 2, 32, 5}).SetFontSize(7);
    rodape.AddLabel(QStringLiteral("Pag.:"), {largura - 22, 2, 10, 5}).SetFontSize(7);
    // Ends exactly at the right edge, since it starts 12 before it and is 12 wide.
    rodape.AddSysData(SysDataKind::PageNumber, {largura - 12, 2, 12, 5}).SetFontSize(7).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Runs once, from the constructor. The rows and both header texts therefore stay as they were at
// that moment, even if the window is shown again.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil = formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor()) + QStringLiteral(" a ") +
                       formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor());
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

// Relies on the page header band made by criaRelatorio. A label that is not found, or is of
// another type, is skipped.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    reports::Band *cabecalho = Relatorio->FindBand(reports::BandType::PageHeader);
    if (auto *empresa = dynamic_cast<reports::Label *>(cabecalho->FindElement(QStringLiteral("lblEmpresa"))))
        empresa->SetCaption(sEmpresaContabil);
    if (auto *periodo = dynamic_cast<reports::Label *>(cabecalho->FindElement(QStringLiteral("lblPeriodo"))))
        periodo->SetCaption(sPeriodoContabil);
    // Comes after both captions have changed, so that the new texts are covered.
    Relatorio->invalidate();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    RelatorioBeforePrint();
    QPrinter impressora;
    // Cancelling the printer choice ends the action quietly; no error is raised.
    if (!reports::ChoosePrinter(impressora, this))
        return;
    QString erro;
    // Only a failure that brings a message becomes an exception, which reaches the Guarded call
    // around the click.
    if (!Relatorio->PrintTo(impressora, &erro) && !erro.isEmpty())
        throw korva::core::Exception(erro);
}

} // namespace korva::forms
