#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"

#include "fiscal_services/core/ArquivosBoleto.h"
#include "fiscal_services/core/ConsultasBoleto.h"
#include "fiscal_services/core/HomologacaoBoleto.h"
#include "fiscal_services/windows/DuplicataPadrao.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "fiscal_services/windows/U_MensagemNossoNumero.h"
#include "forms/reports/U_Preview.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Report.h"
#include "fiscal_services/windows/U_Rel_DivergenciaHomologacao.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "globals/U_Controles.h"
#include "fiscal_services/windows/BoletoPdf.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal_print/ImpressaoPdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace korva::fiscal_services {

bool AvisoNotificacaoExibido = false;

namespace {

dataset::Query *consulta(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new dataset::Query(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL().SetText(sql);
    return q;
}

// The messages of the run: an error box, or, for a caller that asked for it, an exception with the text.
void falha(const TF_eDocImpressaoBoleto &janela, const QString &mensagem)
{
    if (janela.ImpressaoBoletoPelaTelaTituloReceber)
        throw core::Exception(mensagem);
    core::MessageDlg(mensagem, core::mtError, core::mbOK);
}

// Sends the PDF to the spooler, or writes it to a private folder and opens it with the desktop's viewer.
void saidaPadrao(const QByteArray &pdf, const QString &nome, bool imprimir)
{
    if (imprimir) {
        fiscalprint::imprimePdf(pdf, QString(), nome);
        return;
    }
    static QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(korva::globals::LimpaNomeArquivo(nome) + QStringLiteral(".pdf"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        throw core::Exception(QStringLiteral("Não foi possível gravar o boleto para visualização em %1.").arg(arquivo));
    f.close();
    korva::globals::AbreArquivo(arquivo);
}

bool saidaArquivoPadrao(const QString &arquivo, bool imprimir)
{
    return imprimir ? korva::globals::ImprimeArquivo(arquivo) : korva::globals::AbreArquivo(arquivo);
}

// The open manager's progress log (the server mode's first); nullptr when no manager is open.
edoc::IConsoleEdoc *consoleAberto()
{
    if (edoc::IConsoleEdoc *c = edoc::ConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor))
        return c;
    return edoc::ConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Nativo);
}

const QString kChaveInvalida = QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");

} // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QWidget *parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_eDocImpressaoBoleto"));
    setWindowTitle(QStringLiteral("Detalhe Nota Faturada"));
    B_OK->setEnabled(false);
    forms::setSpeedButtonVisible(B_OK, false);
    B_Cancela->setEnabled(false);
    forms::setSpeedButtonVisible(B_Cancela, false);
    b_Sair = forms::addSpeedButton(m_layout, QStringLiteral("b_Sair"), QStringLiteral("&Sair"));
    B_ImpressaoLaser = forms::addSpeedButton(m_layout, QStringLiteral("B_ImpressaoLaser"), QStringLiteral("&Impressão"));
    forms::setSpeedButtonVisible(B_ImpressaoLaser, false);
    connect(b_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_ImpressaoLaser, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_ImpressaoLaserClick(); }); });

    Q_Impressao_Boleto_Laser = consulta(this, "Q_Impressao_Boleto_Laser", SqlSelecaoBoleto(TextoSelecaoBoleto::Laser));
    Q_Impressao_Boleto_Avulsa_Laser = consulta(this, "Q_Impressao_Boleto_Avulsa_Laser", SqlSelecaoBoleto(TextoSelecaoBoleto::Avulso));
    Q_Parametros = consulta(this, "Q_Parametros", SqlParametros());
    Q_ParametrosFinanceiro = consulta(this, "Q_ParametrosFinanceiro", SqlParametrosFinanceiro());
    Q_DadosCedente = consulta(this, "Q_DadosCedente", SqlDadosCedente());
    Q_Observacao_Banco = consulta(this, "Q_Observacao_Banco", SqlObservacaoBanco());
    Q_AgenciaBoleto = consulta(this, "Q_AgenciaBoleto", SqlAgenciaBoleto());
    Q_VariaveisObservacao = consulta(this, "Q_VariaveisObservacao", SqlVariaveisObservacao());
    Q_Duplicata = consulta(this, "Q_Duplicata", SqlDuplicata());
    saidaBoleto = saidaPadrao;
    saidaArquivo = saidaArquivoPadrao;
    FormCreate();
}

void TF_eDocImpressaoBoleto::FormCreate()
{
    AvisoNotificacaoExibido = false;
    Empresa = 0;
    ID_SERASA_PEFIN_ITEM = 0;
    Imprimir = 1;
    Faturamento = 0;
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL().Text();
    sql_boleto_avulso = Q_Impressao_Boleto_Avulsa_Laser->SQL().Text();
    Metodo_Faturamento = korva::globals::LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    Calculo_Mora = korva::globals::LeConfiguracao(QStringLiteral("CALCULO_MORA")).toString();
    Calculo_Multa = korva::globals::LeConfiguracao(QStringLiteral("CALCULO_MULTA")).toString();
}

void TF_eDocImpressaoBoleto::FormShow()
{
    ObservacaoDiasProtesto = 0;
}

void TF_eDocImpressaoBoleto::AbreParametros(const QVariant &empresa, const QVariant &empresaLocal)
{
    for (dataset::Query *q : {Q_Parametros, Q_ParametrosFinanceiro}) {
        q->Close();
        q->ParamByName(QStringLiteral("EMPRESA")).SetValue(empresa);
        q->Open();
    }
    Q_DadosCedente->Close();
    Q_DadosCedente->ParamByName(QStringLiteral("EMPRESA")).SetValue(empresaLocal);
    Q_DadosCedente->Open();
}

void TF_eDocImpressaoBoleto::PreencheBoletoTitulo(dataset::DataSet &selecao, int OpcaoValor, bool impressaoDireta)
{
    ContextoBoleto c;
    c.titulo = LinhaDoDataSet(selecao);
    CompletaLinhaBoleto(c.titulo);
    c.Codigo_Banco = Codigo_Banco;
    c.Banco_Correspondente = Banco_Correspondente;
    c.NumeroBoletoTitulo = NumeroBoletoTitulo;
    c.Metodo_Faturamento = Metodo_Faturamento;
    c.Calculo_Mora = Calculo_Mora;
    c.Calculo_Multa = Calculo_Multa;
    c.OpcaoValor = OpcaoValor;
    c.agora = core::Clock::now();
    c.impressaoDireta = impressaoDireta;
    c.parametros = LinhaDoDataSet(*Q_Parametros);
    c.parametrosFinanceiro = LinhaDoDataSet(*Q_ParametrosFinanceiro);
    c.dadosCedente = LinhaDoDataSet(*Q_DadosCedente);

    Q_AgenciaBoleto->Close();
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetValue(c.titulo.value(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")));
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).SetValue(c.titulo.value(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")));
    Q_AgenciaBoleto->Open();
    c.agencia = LinhaDoDataSet(*Q_AgenciaBoleto);

    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName(QStringLiteral("BANCO")).SetValue(BancoObservacao(c));
    Q_Observacao_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetValue(c.titulo.value(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")));
    Q_Observacao_Banco->Open();
    c.observacao = LinhaDoDataSet(*Q_Observacao_Banco);

    Q_VariaveisObservacao->Close();
    Q_VariaveisObservacao->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetValue(c.titulo.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")));
    Q_VariaveisObservacao->Open();
    if (!Q_VariaveisObservacao->IsEmpty()) {
        auto texto = [this](const char *coluna) {
            const QVariant v = Q_VariaveisObservacao->FieldByName(QString::fromLatin1(coluna)).Value();
            return v.isNull() ? QString() : QString::number(v.toLongLong());
        };
        c.variaveis = {texto("NOTA_SAIDA"), texto("NUMERO_PEDIDO"), texto("CODIGO_CLIENTE"), texto("CODIGO_REPRESENTANTE")};
    }

    ResultadoRegras r;
    PreencheBoleto(gbBoleto, c, r);
    ObservacaoValorAbatimento = r.ObservacaoValorAbatimento;
    ObservacaoDiasProtesto = r.ObservacaoDiasProtesto;
    V_PostoAgencia = r.V_PostoAgencia;
    V_DadosAgenciaBoleto = r.V_DadosAgenciaBoleto;
    V_ObservacaoBoleto = r.V_ObservacaoBoleto;
    ObservacaoSubstituida = r.observacaoSubstituida;
}

QString TF_eDocImpressaoBoleto::GeraNossoNumero(double sequencialTitulo)
{
    db::Connection &conexao = Q_Impressao_Boleto_Laser->connection();
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.startTransaction();
    try {
        dataset::Query bloco;
        bloco.SQL().SetText(QStringLiteral("begin\n  korva_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber);\nend;"));
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetValue(sequencialTitulo);
        bloco.ExecSQL();
        if (propria)
            conexao.commit();
    } catch (...) {
        if (propria && conexao.inTransaction())
            conexao.rollback();
        throw;
    }
    return korva::globals::BuscaValorCampo(QStringLiteral("KORVA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                           QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QString(), sequencialTitulo)
        .toString();
}

bool TF_eDocImpressaoBoleto::SelecaoValida(dataset::DataSet &q, bool dispensaComAutorizacao)
{
    if (q.IsEmpty()) {
        falha(*this, QStringLiteral("Não há boletos a serem impressos!"));
        return false;
    }
    // A first title with an authorization code is checked by whoever authorized it.
    if (dispensaComAutorizacao && !q.FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO")).AsString().trimmed().isEmpty())
        return true;
    if (q.FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull()) {
        falha(*this, QStringLiteral("O título referente a nota ") + q.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString()
                         + QStringLiteral(" não esta relacionado a nenhum banco!"));
        return false;
    }
    if (q.FieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT")).IsNull()) {
        falha(*this, QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
        return false;
    }
    return true;
}

void TF_eDocImpressaoBoleto::NumeraTitulo(dataset::DataSet &q)
{
    Seq_Titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    Codigo_Banco = q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat();
    Banco_Correspondente = q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).Value();
    conta_correspondente = q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).Value();
    banco_NN = Banco_Correspondente.isNull() ? Codigo_Banco : Banco_Correspondente.toDouble();
    sequencial_conta = conta_correspondente.isNull() ? q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).AsFloat()
                                                     : conta_correspondente.toDouble();
    // A bank without a layout is refused before the title takes a number it could not use.
    if (!BancoBoletoConhecido(QString::number(qRound64(Codigo_Banco))))
        throw BoletoError(MensagemBancoSemLeiaute(QString::number(qRound64(Codigo_Banco))));
    NumeroBoletoTitulo = GeraNossoNumero(Seq_Titulo);
}

void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick()
{
    const bool avulso = gerenciadorComAbaNFe && gerenciadorComAbaNFe();
    dataset::Query *q = Q_Impressao_Boleto_Laser;
    q->Close();
    q->SQL().SetText(SqlSelecaoBoletoImpressaoDireta(avulso ? sql_boleto_avulso : sql_boleto_laser));
    q->ParamByName(QStringLiteral("DATA_BASE")).SetValue(korva::globals::DataHoraServidor().date());
    q->ParamByName(QStringLiteral("OPCAO_VALOR")).SetValue(0);
    q->Open();
    if (!SelecaoValida(*q, false))
        return;
    AbreParametros(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value(), q->FieldByName(QStringLiteral("EMPRESA_LOCAL")).Value());
    // Accounts that printed through the older boleto object are printed by the same renderer.
    for (q->First(); !q->Eof(); q->Next()) {
        NumeraTitulo(*q);
        PreencheBoletoTitulo(*q, 0, true);
        saidaBoleto(GeraPdfBoleto(gbBoleto), QStringLiteral("Boleto ") + gbBoleto.NumeroDocumento, Imprimir != 0);
    }
}

bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel)
{
    QString origem = QStringLiteral("A");
    QString operacao = QStringLiteral("N");
    if (Operacao == opVisualizar) {
        operacao = QStringLiteral("I");
        if (gerenciadorComAbaNFSe && gerenciadorComAbaNFSe())
            origem = QStringLiteral("M");
    }
    return GerarBoleto(origem, operacao, 0, core::Clock::now().date(), QString(), false, Enviar, SomenteLinhaDigitavel);
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, const QDate &DataBase,
                                         const QString &Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel)
{
    bool resultado = true;
    QStringList impressao;
    VDivergenciaHomologacao = false;
    db::Connection &conexao = Q_Impressao_Boleto_Laser->connection();

    const bool avulso = (gerenciadorComAbaNFe && gerenciadorComAbaNFe()) || (gerenciadorComAbaNFSe && gerenciadorComAbaNFSe());
    dataset::Query *q = Q_Impressao_Boleto_Laser;
    q->Close();
    q->SQL().SetText(SqlSelecaoBoletoPorOrigem(avulso ? sql_boleto_avulso : sql_boleto_laser, Origem));
    q->ParamByName(QStringLiteral("DATA_BASE")).SetValue(DataBase);
    q->ParamByName(QStringLiteral("OPCAO_VALOR")).SetValue(OpcaoValor);
    q->Open();
    // A refused run answers false: the manager must not log it as done.
    if (!SelecaoValida(*q, true))
        return false;
    AbreParametros(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value(), q->FieldByName(QStringLiteral("EMPRESA_LOCAL")).Value());

    bool imprimeNoFim = false;
    bool naLista = false;
    bool emailPermitido = Enviar;
    for (q->First(); !q->Eof(); q->Next()) {
        const double titulo = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        if (q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString() != QLatin1String("A") && !SomenteLinhaDigitavel) {
            falha(*this, QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"));
            return false;
        }
        // A charge type that is neither e-mailed nor printed when invoicing: its boleto is still rendered and
        // stored with its digitable line, and the printing at the end keeps its setting.
        const bool semEnvio = Origem == QLatin1String("A") && Enviar && q->FieldByName(QStringLiteral("NAO_EMITE_BOLETO_FATURAMENTO")).AsInteger() == 1;
        if (!semEnvio && EnviaBoletoApenasSeNaoExistir() == 1) {
            naLista = imprimeNoFim = !ExisteBoletoGerado(conexao, titulo);
            emailPermitido = Enviar;
        } else if (!semEnvio && EnviaBoletoApenasSeNaoExistir() == 0) {
            naLista = imprimeNoFim = true;
            emailPermitido = Enviar;
        }
        const bool naListaTitulo = naLista && !semEnvio;
        const bool emailTitulo = emailPermitido && !semEnvio;
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        if (!q->FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO")).AsString().trimmed().isEmpty())
            regerar = false;

        QString arquivo;
        if (!regerar) {
            const QString guardado = carregarBoleto(titulo);
            if (!guardado.isEmpty()) {
                arquivo = guardado;
                if (Operacao == QLatin1String("N")) {
                    if (GerarNotificacaoEnvioBoleto(titulo, emailTitulo)) {
                        resultado = true;
                    } else {
                        resultado = false;
                        imprimeNoFim = false;
                        regerar = false;
                    }
                } else {
                    resultado = true;
                }
            }
        }
        if (regerar || arquivo.isEmpty()) {
            NumeraTitulo(*q);
            try {
                arquivo = GeraBoletoTitulo(*q, Origem, OpcaoValor, Justificativa);
                if (arquivo.isEmpty()) {
                    resultado = false;
                    continue;
                }
                if (Origem != QLatin1String("A")) {
                    GerarNotificacaoEnvioBoleto(titulo, arquivo, emailTitulo);
                    resultado = true;
                } else if (GerarNotificacaoEnvioBoleto(titulo, emailTitulo)) {
                    resultado = true;
                } else {
                    imprimeNoFim = false;
                    resultado = false;
                }
            } catch (...) {
                // The title's nosso número was taken and stays with it; the manager's log says so.
                if (edoc::IConsoleEdoc *log = consoleAberto())
                    log->exibirLog(QStringLiteral("O título ") + QString::number(qint64(titulo)) + QStringLiteral(" ficou com o nosso número ")
                                       + NumeroBoletoTitulo + QStringLiteral(" sem boleto gerado: ")
                                       + core::exceptionMessage(std::current_exception()),
                                   Qt::red);
                throw;
            }
        }
        if (naListaTitulo && !arquivo.isEmpty())
            impressao << arquivo;
    }
    if (imprimeNoFim && Faturamento == 0)
        resultado = ImprimeBoletosGerados(impressao);
    return resultado;
}

QString TF_eDocImpressaoBoleto::GeraBoletoTitulo(dataset::DataSet &q, const QString &Origem, int OpcaoValor, const QString &Justificativa)
{
    VerificaFaixaNossoNumero(this, banco_NN, sequencial_conta);
    // Accounts that printed through the older boleto object go through the same renderer and are stored,
    // e-mailed and joined like the others.
    PreencheBoletoTitulo(q, OpcaoValor);

    db::Connection &conexao = Q_Impressao_Boleto_Laser->connection();
    DadosHomologacao h;
    h.titulo = LinhaDoDataSet(q);
    CompletaLinhaBoleto(h.titulo);
    h.parametros = LinhaDoDataSet(*Q_Parametros);
    h.parametrosFinanceiro = LinhaDoDataSet(*Q_ParametrosFinanceiro);
    h.V_ObservacaoBoleto = V_ObservacaoBoleto;
    h.V_PostoAgencia = V_PostoAgencia;
    h.V_DadosAgenciaBoleto = V_DadosAgenciaBoleto;
    VerificaChaveHomologacaoBoleto(conexao, h);
    VDivergenciaHomologacao = ExisteDivergenciaHomologacao(conexao);
    if (VDivergenciaHomologacao) {
        // The homologated settings changed: this title gets no boleto; the clerk sees what changed.
        falha(*this, kChaveInvalida);
        TF_Rel_DivergenciaHomologacao relatorio(this);
        relatorio.Pr_ImprimeDivergenciaHomologacao();
        return {};
    }
    const CodigoBoleto codigo = CalculaCodigoBoleto(gbBoleto.dadosCodigo());
    BoletoGerado b;
    b.caminho = GravaArquivoBoletoTemporario(NomeArquivoBoletoPadrao(Seq_Titulo, core::Clock::now()), GeraPdfBoleto(gbBoleto));
    b.origem = Origem;
    b.mensagens = gbBoleto.Instrucoes;
    b.localPagamento = LocalPagamentoArmazenado(gbBoleto);
    b.linhasInstrucao = LinhasInstrucaoArmazenadas(ObservacaoSubstituida, gbBoleto.Instrucoes);
    b.linhaDigitavel = LinhaDigitavelFormatada(codigo.linhaDigitavel);
    b.justificativa = Justificativa;
    b.valor = q.FieldByName(QStringLiteral("VALOR")).AsFloat();
    b.sequencialTitulo = Seq_Titulo;
    b.idSerasaPefinItem = ID_SERASA_PEFIN_ITEM;
    GravaBoletoGerado(conexao, b);
    return b.caminho;
}

QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    return fiscal_services::carregarBoleto(Q_Impressao_Boleto_Laser->connection(), SequencialTitulo);
}

bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    try {
        const QString arquivo = carregarBoleto(SequencialTitulo);
        if (arquivo.isEmpty())
            return false;
        saidaArquivo(arquivo, !Visualizar);
        return true;
    } catch (...) {
        return false;
    }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList &Boletos)
{
    try {
        const QString modo = ModoEmissaoDocumentoUsuario(Q_Impressao_Boleto_Laser->connection());
        const QString juntado = korva::globals::JuntaPDFs(Boletos, QStringLiteral("Merge.pdf"));
        saidaArquivo(juntado, !(modo == QLatin1String("V") || Imprimir == 0));
        return true;
    } catch (...) {
        return false;
    }
}

bool TF_eDocImpressaoBoleto::ImprimeDuplicataPadrao()
{
    if (korva::globals::LeConfiguracao(QStringLiteral("IMPRIME_DUPLICATA")).toString().trimmed().toUpper() != QLatin1String("PADRAO"))
        return false;
    struct Fecha
    {
        dataset::Query *q;
        ~Fecha() { q->Close(); }
    } fecha{Q_Duplicata};
    Q_Duplicata->Close();
    Q_Duplicata->Open();
    if (Q_Duplicata->IsEmpty())
        return false;
    // The rows with the value in words, the drawee's CNPJ formatted and the acknowledgement message.
    dataset::MemoryDataSet duplicatas(this);
    duplicatas.CopyStructure(*Q_Duplicata);
    for (const char *extra : {"VALOR_EXTENSO", "MENSAGEM"})
        if (!Q_Duplicata->FindField(QString::fromLatin1(extra)))
            duplicatas.AddFieldDef(QString::fromLatin1(extra), dataset::ftString, 1000);
    duplicatas.Open();
    for (Q_Duplicata->First(); !Q_Duplicata->Eof(); Q_Duplicata->Next()) {
        LinhaBoleto linha = LinhaDoDataSet(*Q_Duplicata);
        DuplicataCompleta(linha);
        QVector<QVariant> valores;
        for (int i = 0; i < duplicatas.FieldCount(); ++i)
            valores << linha.value(duplicatas.Fields(i).FieldName().toUpper());
        duplicatas.AppendRow(valores);
    }
    const ModeloRelatorio modelo = ModeloRelatorio::ler(ModeloDuplicataPadrao());
    const std::unique_ptr<reports::Report> ppRpDuplicata = modelo.monta({{QStringLiteral("DUPLICATA"), &duplicatas}});
    auto preview = std::make_unique<forms::TF_Preview>(this);
    preview->Execute(ppRpDuplicata.get());
    return true;
}

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar)
{
    if (!Enviar)
        return true;
    db::Connection &conexao = Q_Impressao_Boleto_Laser->connection();
    bool semRemetente = false;
    bool semDestinatario = false;
    switch (NotificaBoletoPorEmail(conexao, SequencialTitulo, Caminho, semRemetente, semDestinatario)) {
    case ResultadoEmailBoleto::NaoEnviado:
    case ResultadoEmailBoleto::Enfileirado:
        return true;
    case ResultadoEmailBoleto::Falhou:
        return false;
    case ResultadoEmailBoleto::SemParametros:
        if (edoc::IConsoleEdoc *log = consoleAberto()) {
            log->exibirLog(QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados."), Qt::red);
        } else {
            const QString aviso = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
            if (ImpressaoBoletoPelaTelaTituloReceber)
                throw core::Exception(aviso);
            core::MessageDlg(aviso, core::mtWarning, core::mbOK);
        }
        return true;
    case ResultadoEmailBoleto::SemRemetenteOuDestinatario:
        break;
    }
    edoc::IConsoleEdoc *log = consoleAberto();
    if (AvisoNotificacaoExibido || !log)
        return true;
    QString numero;
    QString serie;
    NFeAutorizadaDoTitulo(conexao, SequencialTitulo, numero, serie);
    if (semRemetente)
        log->exibirLog(QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1) para a NFe ") + numero + QStringLiteral(" série ")
                           + serie,
                       Qt::red);
    if (semDestinatario)
        log->exibirLog(QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para a NFe ") + numero
                           + QStringLiteral(" série ") + serie,
                       Qt::red);
    AvisoNotificacaoExibido = true;
    return false;
}

} // namespace korva::fiscal_services
