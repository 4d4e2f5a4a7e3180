#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "entry_invoice/windows/ColunasGrade.h"
#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace korva::entry_invoice {

using namespace korva;

TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_ExportarXml"));
    setWindowTitle(QStringLiteral("Exportar XML"));
    Q_Nota_Entrada = new dataset::Query(this);
    Q_Nota_Entrada->setObjectName(QStringLiteral("Q_Nota_Entrada"));
    Q_Nota_Entrada->SQL().SetText(QStringLiteral(
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.SITUACAO, N.DATA_EMISSAO, N.DATA_ENTRADA, N.VALOR_TOTAL,\n"
        "       N.CHAVE_ACESSO_NFE, N.ARQUIVO_XML\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
        "   AND N.ARQUIVO_XML IS NOT NULL AND N.CHAVE_ACESSO_NFE IS NOT NULL\n"
        " ORDER BY N.DATA_ENTRADA, N.NOTA_ENTRADA"));
    DS_Nota_Entrada = new dataset::DataSource(Q_Nota_Entrada, this);

    auto *layout = new QVBoxLayout(this);
    auto *periodo = new QHBoxLayout;
    DataInicialEd = forms::control<QLineEdit>(this, "DataInicialEd", ui::ControlKind::TcxDateEdit);
    DataFinalEd = forms::control<QLineEdit>(this, "DataFinalEd", ui::ControlKind::TcxDateEdit);
    btnAtualizar = forms::control<QPushButton>(this, "btnAtualizar", ui::ControlKind::TBitBtn);
    btnAtualizar->setText(QStringLiteral("&Localiza"));
    periodo->addWidget(new QLabel(QStringLiteral("Período Entrada"), this));
    periodo->addWidget(DataInicialEd);
    periodo->addWidget(DataFinalEd);
    periodo->addWidget(btnAtualizar);
    periodo->addStretch();
    layout->addLayout(periodo);
    Grid = forms::control<ui::DBGrid>(this, "Grid", ui::ControlKind::None);
    Grid->SetDataSource(DS_Nota_Entrada);
    Grid->SetReadOnly(true);
    adicionaColunas(Grid, {{"NOTA_ENTRADA", "Documento", true}, {"SERIE", "Série", true}, {"DATA_EMISSAO", "Emissão", true},
                           {"DATA_ENTRADA", "Entrada", true}, {"VALOR_TOTAL", "Valor Total", true}, {"CHAVE_ACESSO_NFE", "Chave de Acesso", true}});
    layout->addWidget(Grid);
    auto *legendas = new QHBoxLayout;
    const struct
    {
        QLabel *&label;
        const char *nome;
        const char *texto;
    } labels[] = {{lbLegendaAbertas, "lbLegendaAbertas", "Abertas"},           {lbLegendaAdvertencias, "lbLegendaAdvertencias", "Advertências"},
                  {lbLegendaDivergentes, "lbLegendaDivergentes", "Divergentes"}, {lbLegendaCanceladas, "lbLegendaCanceladas", "Canceladas"},
                  {lbLegendaDenegadas, "lbLegendaDenegadas", "Denegadas"},       {lbLegendaFechadas, "lbLegendaFechadas", "Fechadas"}};
    for (const auto &l : labels) {
        l.label = forms::control<QLabel>(this, l.nome, ui::ControlKind::TLabel);
        l.label->setText(QString::fromUtf8(l.texto));
        QFont f = l.label->font();
        f.setBold(true);
        l.label->setFont(f);
        legendas->addWidget(l.label);
    }
    legendas->addStretch();
    btnExportar = forms::control<QPushButton>(this, "btnExportar", ui::ControlKind::TBitBtn);
    btnExportar->setText(QStringLiteral("&Exportar"));
    legendas->addWidget(btnExportar);
    layout->addLayout(legendas);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { forms::guarded([this] { AtualizaDados(); }); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { forms::guarded([this] { btnExportarClick(); }); });
    resize(900, 480);
}

void TF_Nota_Entrada_ExportarXml::AtualizaDados()
{
    const auto data = [](const QLineEdit *e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")).startOfDay(); };
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(CodigoEmpresa);
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_INICIAL")).SetValue(data(DataInicialEd));
    Q_Nota_Entrada->ParamByName(QStringLiteral("DATA_FINAL")).SetValue(data(DataFinalEd));
    Q_Nota_Entrada->Open();
    aplicaFormatos();
}

void TF_Nota_Entrada_ExportarXml::aplicaFormatos()
{
    const auto formata = [this](std::initializer_list<const char *> campos, const QString &formato) {
        for (const char *c : campos)
            if (dataset::Field *f = Q_Nota_Entrada->FindField(QString::fromLatin1(c)))
                f->SetDisplayFormat(formato);
    };
    formata({"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI", "VALOR_SERVICO", "VALOR_TITULO"},
            QStringLiteral("###,###,##0.00"));
    formata({"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"}, QStringLiteral(",0.00"));
    if (dataset::Field *f = Q_Nota_Entrada->FindField(QStringLiteral("CHAVE_ACESSO_NFE")))
        f->SetEditMask(QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"));
    // Paraguay's companies show the document number with the parameters' mask.
    if (globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860) {
        const QString mascara = Q_Nota_Entrada->connection()
                                    .scalar(QStringLiteral("SELECT MASCARA_NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                            db::Params{}.set(QStringLiteral("E"), double(CodigoEmpresa), db::ParamType::Float))
                                    .toString();
        if (dataset::Field *f = Q_Nota_Entrada->FindField(QStringLiteral("NOTA_ENTRADA"))) {
            f->SetDisplayFormat(mascara);
            f->SetEditMask(mascara);
        }
    }
}

int TF_Nota_Entrada_ExportarXml::ExportaPara(const QString &pasta)
{
    if (!Q_Nota_Entrada->Active())
        return 0;
    const QDir dir(pasta);
    int gravados = 0;
    for (Q_Nota_Entrada->First(); !Q_Nota_Entrada->Eof(); Q_Nota_Entrada->Next()) {
        // The file's name is the key's digits only: nothing of the stored text chooses a path.
        const QString chave = ApenasDigitos(Q_Nota_Entrada->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString());
        if (chave.isEmpty())
            continue;
        QSaveFile file(dir.filePath(chave + QStringLiteral(".xml")));
        if (!file.open(QIODevice::WriteOnly))
            throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + file.fileName());
        file.write(Q_Nota_Entrada->FieldByName(QStringLiteral("ARQUIVO_XML")).AsString().toUtf8());
        if (!file.commit())
            throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + file.fileName());
        ++gravados;
    }
    return gravados;
}

void TF_Nota_Entrada_ExportarXml::btnExportarClick()
{
    const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Exportar XML"));
    if (pasta.isEmpty())
        return;
    const int n = ExportaPara(pasta);
    core::MessageDlg(QStringLiteral("%1 arquivo(s) XML exportado(s).").arg(n), core::mtInformation, core::mbOK);
}

} // namespace korva::entry_invoice
