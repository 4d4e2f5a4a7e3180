#include "fiscal_services/windows/U_NFe.h"

#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "fiscal_services/windows/U_NFe_Msg.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Messages.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/reports/Report.h"

#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace korva::fiscal_services {

TF_NFe *F_NFe = nullptr;

namespace {

db::Connection &conexao()
{
    db::Database *d = db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw core::Exception(QStringLiteral("A base de dados não está disponível."));
    return d->connection();
}

} // namespace

TF_NFe::TF_NFe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_NFe"));
    setWindowTitle(QStringLiteral(" Nota Fiscal Eletrônica"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    const auto rotulo = [&](const char *nome, const char *texto) {
        auto *l = new QLabel(QString::fromUtf8(texto), this);
        l->setObjectName(QString::fromLatin1(nome));
        l->hide();
        layout->addWidget(l);
        return l;
    };
    lblBuscandoNFs = rotulo("lblBuscandoNFs", "Buscando dados das Notas Fiscais");
    lblMontandoNFe = rotulo("lblMontandoNFe", "Montando estrutura do arquivo NFe");
    lblGravandoNFe = rotulo("lblGravandoNFe", "Gravando arquivo NFe");
    GaugeProgressao = new QProgressBar(this);
    GaugeProgressao->setObjectName(QStringLiteral("GaugeProgressao"));
    GaugeProgressao->setValue(0);
    GaugeProgressao->setTextVisible(false);
    GaugeProgressao->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #0000ff; }"));
    layout->addStretch(1);
    layout->addWidget(GaugeProgressao);
    resize(360, 130);
    F_NFe = this;
}

TF_NFe::~TF_NFe()
{
    if (F_NFe == this)
        F_NFe = nullptr;
}

void TF_NFe::Show()
{
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    show();
}

void TF_NFe::destaca(QLabel *label, bool negrito)
{
    QFont f = label->font();
    f.setBold(negrito);
    label->setFont(f);
    label->show();
    core::ProcessMessages();
}

void TF_NFe::gerarNFe(const std::array<int, 200> &nronf, int count, const QString &tpnf, double nfini, int funcaoEmissor)
{
    const bool interativo = funcaoEmissor == 1;
    count = std::clamp(count, 0, int(nronf.size()));
    GaugeProgressao->setMaximum(std::max(count, 1));
    GaugeProgressao->setValue(0);
    lblBuscandoNFs->setText(count < 2 ? QStringLiteral("Buscando dados da Nota Fiscal") : QStringLiteral("Buscando dados das Notas Fiscais"));
    for (QLabel *l : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe})
        l->hide();

    std::vector<qint64> sequenciais(nronf.begin(), nronf.begin() + count);
    AcompanhamentoNFe acomp;
    acomp.fase = [this](FaseGeracaoNFe f) {
        switch (f) {
        case FaseGeracaoNFe::Buscando:
            destaca(lblBuscandoNFs, true);
            break;
        case FaseGeracaoNFe::Montando:
            destaca(lblBuscandoNFs, false);
            destaca(lblMontandoNFe, true);
            break;
        case FaseGeracaoNFe::Gravando:
            if (lblMontandoNFe->isVisible())
                destaca(lblMontandoNFe, false);
            destaca(lblGravandoNFe, true);
            break;
        case FaseGeracaoNFe::Fim:
            destaca(lblGravandoNFe, false);
            break;
        }
    };
    acomp.primeiraLinha = [this] { setVisible(true); };
    acomp.documento = [this] { GaugeProgressao->setValue(GaugeProgressao->value() + 1); };

    db::Connection &c = conexao();
    const ResultadoGeracaoNFe r = GeraArquivoNFe(c, globals::EmpresaAtual().toLongLong(), sequenciais, tpnf, nfini, interativo,
                                                 globals::UsuarioAtual(), globals::DataHoraServidor(), acomp);
    if (!r.nomeArquivo.isEmpty())
        core::MessageDlg(QStringLiteral("Arquivo ") + r.nomeArquivo + QStringLiteral(" gerado com sucesso!\rSalvo em: ") + r.parametros.pastaDestino,
                         core::mtInformation, core::mbOK);
    if (!r.naoGeradas.empty()) {
        TF_NFe_Msg msg(this);
        msg.preencher_grid(r.naoGeradas, qint16(r.naoGeradas.size()));
        msg.exec();
    }
    close();

    bool relatorioComLinhas = false;
    if (interativo && r.parametros.imprimeDanfeConferencia == 1) {
        dataset::MemoryDataSet dados;
        std::unique_ptr<reports::Report> relatorio = MontaRelatorio(dados);
        relatorioComLinhas = !dados.IsEmpty();
        if (mostraRelatorio) {
            mostraRelatorio(*relatorio);
        } else {
            forms::TF_Preview preview(this);
            preview.Execute(relatorio.get());
        }
    }
    if (interativo && r.parametros.tipoEmissor == 1 && r.parametros.imprimeDanfeConferencia == 1 && relatorioComLinhas &&
        core::MessageDlg(QStringLiteral("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?"), core::mtConfirmation,
                         core::mbYes | core::mbNo) == core::mrYes) {
        const QUrl endereco(EnderecoEmissorNFe(r.parametros));
        if (abreEndereco)
            abreEndereco(endereco);
        else
            QDesktopServices::openUrl(endereco);
    }
    globals::LimpaClausulaIn(2);
}

std::unique_ptr<reports::Report> TF_NFe::MontaRelatorio(dataset::MemoryDataSet &dados)
{
    using reports::BandType;
    const QStringList colunas = ColunasConferenciaNFe();
    // Amounts and quantities as numbers, for their pictures; dates as dates.
    static const QStringList numeros{QStringLiteral("BASE_ICMS"), QStringLiteral("VALOR_ICMS"), QStringLiteral("TOTAL_PRODUTOS"),
                                     QStringLiteral("FRETE"), QStringLiteral("DESCONTOS"), QStringLiteral("VALOR_TOTAL"),
                                     QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("QUANTIDADE"),
                                     QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_ITEM")};
    for (const QString &col : colunas)
        dados.AddFieldDef(col, numeros.contains(col) ? dataset::ftFloat : col.startsWith(QLatin1String("DATA_")) ? dataset::ftDate : dataset::ftString,
                          numeros.contains(col) || col.startsWith(QLatin1String("DATA_")) ? 0 : 255);
    dados.Open();
    for (const LinhaConferenciaNFe &l : LinhasConferenciaNFe(conexao())) {
        QVector<QVariant> valores;
        for (const QString &col : colunas)
            valores << l.valores.value(col);
        dados.AppendRow(std::move(valores));
    }
    dados.First();

    auto r = std::make_unique<reports::Report>();
    r->SetTitle(QStringLiteral("Conferência de NF-e"));
    r->SetMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r->SetDataSet(&dados);
    const double w = 210 - 2 * 6.35;

    auto &cab = r->AddBand(BandType::GroupHeader, 62);
    cab.SetGroupField(QStringLiteral("ID_NOTA_FISCAL"));
    const QImage logo = globals::LogotipoEmpresa();
    if (!logo.isNull())
        cab.AddImage(logo, {0, 0, 30, 16});
    cab.AddLabel(QStringLiteral("DANFE - CONFERÊNCIA"), {34, 0, 90, 7}).SetFontSize(12).SetBold(true);
    cab.AddDataText(QStringLiteral("EMITENTE"), {34, 7, 110, 5});
    cab.AddLabel(QStringLiteral("CNPJ:"), {34, 12, 12, 5});
    cab.AddDataText(QStringLiteral("CNPJ_EMITENTE"), {46, 12, 60, 5});
    cab.AddLabel(QStringLiteral("Nº"), {150, 0, 10, 6}).SetBold(true);
    cab.AddDataText(QStringLiteral("NOTA"), {160, 0, 36, 6}).SetBold(true);
    cab.AddLabel(QStringLiteral("Série:"), {150, 6, 14, 5});
    cab.AddDataText(QStringLiteral("SERIE"), {164, 6, 20, 5});
    cab.AddDataText(QStringLiteral("TIPO_NOTA"), {150, 11, 46, 5});
    cab.AddLine({0, 18, w, 0});
    cab.AddLabel(QStringLiteral("Destinatário/Remetente:"), {0, 19, 45, 5}).SetBold(true);
    cab.AddDataText(QStringLiteral("DESTINATARIO"), {45, 19, 100, 5});
    cab.AddLabel(QStringLiteral("CNPJ/CPF:"), {0, 24, 20, 5});
    cab.AddDataText(QStringLiteral("CNPJ_DESTINATARIO"), {20, 24, 50, 5});
    cab.AddLabel(QStringLiteral("Emissão:"), {100, 24, 18, 5});
    cab.AddDataText(QStringLiteral("DATA_EMISSAO"), {118, 24, 25, 5}).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    cab.AddLabel(QStringLiteral("Entrada:"), {145, 24, 18, 5});
    cab.AddDataText(QStringLiteral("DATA_ENTRADA"), {163, 24, 25, 5}).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    cab.AddLine({0, 30, w, 0});
    cab.AddLabel(QStringLiteral("Cálculo do imposto"), {0, 31, 60, 5}).SetBold(true);
    const auto valor = [&](const char *titulo, const char *campo, double x) {
        cab.AddLabel(QString::fromUtf8(titulo), {x, 36, 32, 4}).SetFontSize(7);
        cab.AddDataText(QString::fromLatin1(campo), {x, 40, 32, 5}).SetDisplayFormat(QStringLiteral(",0.00")).SetAlignment(Qt::AlignRight);
    };
    valor("Base de cálculo ICMS", "BASE_ICMS", 0);
    valor("Valor do ICMS", "VALOR_ICMS", 33);
    valor("Total dos produtos", "TOTAL_PRODUTOS", 66);
    valor("Frete", "FRETE", 99);
    valor("Descontos", "DESCONTOS", 132);
    valor("Total da nota", "VALOR_TOTAL", 165);
    cab.AddLabel(QStringLiteral("Transportador:"), {0, 46, 28, 5}).SetBold(true);
    cab.AddDataText(QStringLiteral("TRANSPORTADORA"), {28, 46, 80, 5});
    cab.AddLabel(QStringLiteral("Volumes:"), {110, 46, 18, 5});
    cab.AddDataText(QStringLiteral("VOLUMES"), {128, 46, 68, 5});
    cab.AddLabel(QStringLiteral("Peso bruto:"), {0, 51, 22, 5});
    cab.AddDataText(QStringLiteral("PESO_BRUTO"), {22, 51, 28, 5}).SetDisplayFormat(QStringLiteral(",0.000"));
    cab.AddLabel(QStringLiteral("Peso líquido:"), {55, 51, 25, 5});
    cab.AddDataText(QStringLiteral("PESO_LIQUIDO"), {80, 51, 28, 5}).SetDisplayFormat(QStringLiteral(",0.000"));
    cab.AddLabel(QStringLiteral("Fatura:"), {110, 51, 15, 5});
    cab.AddDataText(QStringLiteral("FATURAS"), {125, 51, w - 125, 5});
    const auto titulo = [&](const char *t, double x, double l) { cab.AddLabel(QString::fromUtf8(t), {x, 57, l, 5}).SetBold(true); };
    titulo("Código", 0, 25);
    titulo("Descrição", 25, 75);
    titulo("CFOP", 100, 14);
    titulo("Un.", 114, 10);
    titulo("Quantidade", 124, 22);
    titulo("Vl. unitário", 146, 25);
    titulo("Vl. total", 171, 25);

    auto &det = r->AddBand(BandType::Detail, 5);
    det.AddDataText(QStringLiteral("CODIGO_ITEM"), {0, 0, 25, 5});
    det.AddDataText(QStringLiteral("DESCRICAO_ITEM"), {25, 0, 75, 5});
    det.AddDataText(QStringLiteral("CFOP"), {100, 0, 14, 5});
    det.AddDataText(QStringLiteral("UNIDADE"), {114, 0, 10, 5});
    det.AddDataText(QStringLiteral("QUANTIDADE"), {124, 0, 22, 5}).SetDisplayFormat(QStringLiteral(",0.0000")).SetAlignment(Qt::AlignRight);
    det.AddDataText(QStringLiteral("VALOR_UNITARIO"), {146, 0, 25, 5}).SetDisplayFormat(QStringLiteral(",0.0000")).SetAlignment(Qt::AlignRight);
    det.AddDataText(QStringLiteral("VALOR_ITEM"), {171, 0, 25, 5}).SetDisplayFormat(QStringLiteral(",0.00")).SetAlignment(Qt::AlignRight);

    auto &rod = r->AddBand(BandType::GroupFooter, 16);
    rod.SetGroupField(QStringLiteral("ID_NOTA_FISCAL"));
    rod.AddLine({0, 1, w, 0});
    rod.AddLabel(QStringLiteral("Dados adicionais:"), {0, 2, 35, 5}).SetBold(true);
    rod.AddDataText(QStringLiteral("OBSERVACOES"), {35, 2, w - 35, 12});
    return r;
}

void registraGeradorNFe()
{
    entry_invoice::SetFabricaGeradorNFe([](QObject *owner) -> std::unique_ptr<entry_invoice::GeradorNFe> {
        return std::make_unique<TF_NFe>(qobject_cast<QWidget *>(owner));
    });
}

} // namespace korva::fiscal_services
