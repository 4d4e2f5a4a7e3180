#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "forms/kit/NumEdit.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QButtonGroup>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

namespace {

db::Connection &conexao()
{
    db::Database *d = db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw core::Exception(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return d->connection();
}

QString configuracao(const char *chave)
{
    return globals::LeConfiguracao(QString::fromLatin1(chave)).toString().trimmed();
}

QLineEdit *campo(QWidget *pai, const char *nome, bool maiusculas = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });
    return e;
}

} // namespace

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(QWidget *parent) : TF_Print_Form(parent)
{
    setObjectName(QStringLiteral("F_Rel_Nota_Avulsa_Certificado_Inspecao"));
    setWindowTitle(QStringLiteral("Parâmetros de Impressão do Certificado / Guia"));
    rgTipoDocumento = new QGroupBox(QStringLiteral("Tipo de Documento"), Client);
    rgTipoDocumento->setObjectName(QStringLiteral("rgTipoDocumento"));
    tipoDocumento = new QButtonGroup(this);
    auto *tipos = new QHBoxLayout(rgTipoDocumento);
    for (const char *texto : {"Guia Trânsito", "Certificado Sanitário"}) {
        auto *b = new QRadioButton(QString::fromUtf8(texto), rgTipoDocumento);
        tipoDocumento->addButton(b, tipoDocumento->buttons().size());
        tipos->addWidget(b);
    }
    edSerie = campo(Client, "edSerie");
    edSerie->setText(QStringLiteral("1"));
    edGrau1 = campo(Client, "edGrau1");
    edGrau1->setText(QStringLiteral("0"));
    edGrau2 = campo(Client, "edGrau2");
    edGrau2->setText(QStringLiteral("GRAUS"));
    edVias = new forms::TNumEdit(Client);
    edVias->setObjectName(QStringLiteral("edVias"));
    edVias->SetDecimals(0);
    AdrockDateTimeEdit3 = new QTimeEdit(Client);
    AdrockDateTimeEdit3->setObjectName(QStringLiteral("AdrockDateTimeEdit3"));
    AdrockDateTimeEdit3->setDisplayFormat(QStringLiteral("HH:mm"));
    edNumeroLacre = campo(Client, "edNumeroLacre");
    edMeioTransporte = campo(Client, "edMeioTransporte", true);
    edPlaca = campo(Client, "edPlaca", true);
    Memo1 = new QPlainTextEdit(Client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    EdtSif = campo(Client, "EdtSif");
    LblSIF = new QLabel(QStringLiteral("SIF"), Client);
    LblSIF->setObjectName(QStringLiteral("LblSIF"));
    edtEstabelecimentoOrigem = campo(Client, "edtEstabelecimentoOrigem", true);

    auto *corpo = new QVBoxLayout(Client);
    corpo->addWidget(rgTipoDocumento);
    auto *grade = new QGridLayout;
    const auto rotulo = [&](const char *texto, int linha, int coluna) {
        grade->addWidget(new QLabel(QString::fromUtf8(texto), Client), linha, coluna);
    };
    rotulo("Série", 0, 0);
    grade->addWidget(edSerie, 0, 1);
    rotulo("Graus", 0, 2);
    auto *graus = new QHBoxLayout;
    graus->addWidget(edGrau1);
    graus->addWidget(edGrau2);
    grade->addLayout(graus, 0, 3);
    rotulo("Vias", 1, 0);
    grade->addWidget(edVias, 1, 1);
    rotulo("Hora Lacre", 1, 2);
    grade->addWidget(AdrockDateTimeEdit3, 1, 3);
    rotulo("Número Lacre", 2, 0);
    grade->addWidget(edNumeroLacre, 2, 1);
    rotulo("Meio Transporte", 2, 2);
    grade->addWidget(edMeioTransporte, 2, 3);
    rotulo("Placa", 3, 0);
    grade->addWidget(edPlaca, 3, 1);
    grade->addWidget(LblSIF, 3, 2);
    grade->addWidget(EdtSif, 3, 3);
    rotulo("Estabelecimento de Origem", 4, 0);
    grade->addWidget(edtEstabelecimentoOrigem, 4, 1, 1, 3);
    corpo->addLayout(grade);
    corpo->addWidget(new QLabel(QStringLiteral("Observações"), Client));
    corpo->addWidget(Memo1, 1);

    // The report object of the customer forms: an Epson-compatible printer, preview off unless asked for.
    RDprint1.OpcoesPreview.Preview = false;
    RDprint1.Titulo = QStringLiteral("Certificado / Guia");
    resize(560, 400);
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow()
{
    TF_Print_Form::FormShow();
    db::Connection &c = conexao();
    parametros = leParametrosCertificado(c, CodigoEmpresa);
    edSerie->setText(parametros.serie);
    edGrau1->setText(parametros.graus);
    edVias->setText(QString::number(parametros.vias));
    LblSIF->setVisible(parametros.informarNumeroSif);
    EdtSif->setVisible(parametros.informarNumeroSif);
    EdtSif->setText(parametros.informarNumeroSif ? sifEmpresa(c, globals::EmpresaAtual()) : QString());
}

CamposCertificado TF_Rel_Nota_Avulsa_Certificado_Inspecao::campos() const
{
    CamposCertificado f;
    if (!Q_Relatorio.empty()) {
        const LinhaCertificado &l = Q_Relatorio.front();
        f.notas = l.notas;
        f.pontoEmbarque = l.pontoEmbarque;
        f.remetente = l.remetente;
        f.embarcador = l.embarcador;
        f.destino = l.destino;
    }
    f.serie = edSerie->text();
    f.grau1 = edGrau1->text();
    f.grau2 = edGrau2->text();
    f.meioTransporte = edMeioTransporte->text();
    f.numeroLacre = edNumeroLacre->text();
    f.horaLacre = AdrockDateTimeEdit3->time();
    f.vias = edVias->text().toInt();
    f.imprimeDados = parametros.imprimeDados;
    f.metodoC = configuracao("calculo_faturamento") == QLatin1String("METODO_C");
    f.cidade = conexao()
                   .scalar(QStringLiteral("SELECT CIDADE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                           db::Params{{QStringLiteral("EMPRESA"), CodigoEmpresa}})
                   .toString();
    f.nomeEmpresa = globals::NomeEmpresa(CodigoEmpresa);
    f.data = QDate::currentDate();
    return f;
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeCertificadoConfigurado()
{
    try {
        executaRotinaCertificado(configuracao("imprime_certificado_inspecao"), this);
    } catch (const ErroCarregandoDll &) {
        core::MessageDlg(QString::fromUtf8(ErroCertificadoNaoExecutado), core::mtError, core::mbOK);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeGuiaTransitoConfigurada()
{
    try {
        executaRotinaCertificado(configuracao("imprime_guia_transito"), this);
    } catch (const ErroCarregandoDll &) {
        core::MessageDlg(QString::fromUtf8(ErroGuiaNaoExecutada), core::mtError, core::mbOK);
    }
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(QObject *Sender)
{
    const int tipo = tipoDocumento->checkedId();
    if (tipo < 0) {
        core::MessageDlg(QStringLiteral("Informe o tipo de Documento para imprimir!"), core::mtInformation, core::mbOK);
        return;
    }
    db::Connection &c = conexao();
    // One guide reads the products with their code and the plant's SIF.
    Q_Relatorio = relatorioCertificado(c, SequencialNotaSaida, configuracao("imprime_guia_transito") == QLatin1String(RotinaGuiaCodigoProdutoSif));
    if (Q_Relatorio.empty()) {
        core::MessageDlg(QStringLiteral("Não há produtos para imprimir!"), core::mtError, core::mbOK);
        core::Abort();
    }
    RDprint1.OpcoesPreview.Preview = Sender == B_Visualiza;
    estado = EstadoCertificado{};
    if (tipo == 0) {
        const QString rotina = configuracao("imprime_guia_transito");
        if (guiaVerificaComestivel(rotina)) {
            const std::optional<int> comestivel = produtoComestivel(c, NotaSaida);
            if (!comestivel) {
                core::MessageDlg(QStringLiteral("Não há produtos para imprimir!"), core::mtError, core::mbOK);
                core::Abort();
            }
            estado.layout_comestivel = *comestivel;
        }
        aplicaPagina(RDprint1, paginaGuiaTransito(rotina, estado.layout_comestivel));
    } else {
        aplicaPagina(RDprint1, paginaCertificadoSanitario(configuracao("imprime_certificado_inspecao")));
    }
    RDprint1.Abrir();
    try {
        if (tipo == 0)
            ImprimeGuiaTransitoConfigurada();
        else
            ImprimeCertificadoConfigurado();
    } catch (...) {
        RDprint1.Abortar();
        throw;
    }
    RDprint1.Fechar();
}

} // namespace korva::fiscal_services
