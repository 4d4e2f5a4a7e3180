#pragma once

#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "fiscal_services/core/RegrasBoleto.h"
#include "forms/bases/U_Filter.h"
#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class QToolButton;

namespace korva::dataset {
class DataSet;
class Query;
} // namespace korva::dataset

namespace korva::fiscal_services {

// Whether the notification warning was already shown in this run of the module.
extern bool AvisoNotificacaoExibido;

// What the manager asks of the boleto run.
enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// The boleto window: the working object through which the document managers turn receivable titles into
// boletos. It is never shown: the caller creates it, sets its fields, calls one operation and releases it.
// It holds the selection of the titles (two texts, "laser" and "avulso"), the company, account and bank
// parameter queries, and the boleto of the title being rendered (`gbBoleto`).
class TF_eDocImpressaoBoleto : public korva::forms::TFilter
{
    Q_OBJECT
    Q_PROPERTY(int EnviaBoletoApenasSeNaoExistir READ EnviaBoletoApenasSeNaoExistir WRITE SetEnviaBoletoApenasSeNaoExistir)
public:
    explicit TF_eDocImpressaoBoleto(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Impressao_Boleto_Laser = nullptr;
    korva::dataset::Query *Q_Impressao_Boleto_Avulsa_Laser = nullptr;
    korva::dataset::Query *Q_Parametros = nullptr;
    korva::dataset::Query *Q_ParametrosFinanceiro = nullptr;
    korva::dataset::Query *Q_DadosCedente = nullptr;
    korva::dataset::Query *Q_Observacao_Banco = nullptr;
    korva::dataset::Query *Q_AgenciaBoleto = nullptr;
    korva::dataset::Query *Q_VariaveisObservacao = nullptr;
    korva::dataset::Query *Q_Duplicata = nullptr;
    QToolButton *b_Sair = nullptr;
    QToolButton *B_ImpressaoLaser = nullptr;

    TgbTitulo gbBoleto;

    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void SetEnviaBoletoApenasSeNaoExistir(int valor) { FEnviaBoletoApenasSeNaoExistir = valor; }

    QString Calculo_Mora;
    QString Calculo_Multa;
    QString Metodo_Faturamento;
    QString NumeroBoletoTitulo;
    double Seq_Titulo = 0;
    double Codigo_Banco = 0;
    QVariant Banco_Correspondente;
    QVariant conta_correspondente;
    double banco_NN = 0;
    double sequencial_conta = 0;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    int Imprimir = 1;
    int Faturamento = 0;
    double ID_SERASA_PEFIN_ITEM = 0;
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto;
    QString V_ObservacaoBoleto;
    bool VDivergenciaHomologacao = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    QString sql_boleto_laser;
    QString sql_boleto_avulso;
    double Empresa = 0;
    int NotaDevolucao = 0;

    // The text of the bank observation after its placeholders, of the title rendered last.
    QString ObservacaoSubstituida;

    // Whether one of the managers is showing with its NF-e tab visible (the direct print then reads the
    // avulso text); the managers set it, nothing is shown without them.
    std::function<bool()> gerenciadorComAbaNFe;
    // Whether one of the managers is showing with its NFS-e tab visible (the run then works by titles).
    std::function<bool()> gerenciadorComAbaNFSe;
    // Where the direct print sends each boleto: printed when `imprimir`, else opened for preview. The
    // default prints through the spooler or opens the PDF with the desktop's viewer.
    std::function<void(const QByteArray &pdf, const QString &nome, bool imprimir)> saidaBoleto;
    // Where a boleto file on disk goes: printed when `imprimir`, else opened with the desktop's viewer;
    // false when it could not. The default prints through the spooler or opens it.
    std::function<bool(const QString &arquivo, bool imprimir)> saidaArquivo;

    void FormCreate();
    void FormShow();

    // Opens the parameter queries for the first title's company (`empresa`) and local company.
    void AbreParametros(const QVariant &empresa, const QVariant &empresaLocal);
    // Renders the current title of `selecao` into gbBoleto: opens Q_AgenciaBoleto and Q_Observacao_Banco for
    // its accounts and bank, reads its placeholders' values and applies the layout rules. A title whose bank
    // has no boleto layout raises BoletoError.
    void PreencheBoletoTitulo(korva::dataset::DataSet &selecao, int OpcaoValor, bool impressaoDireta = false);
    // The nosso número of the current title: the package numbers the title (in a transaction of its own
    // when none is open) and the number is read back.
    QString GeraNossoNumero(double sequencialTitulo);

    // The direct print of the notes of key list 9: every title rendered and printed (or previewed), nothing
    // stored or e-mailed.
    void B_ImpressaoLaserClick();

    // The managers' entry: the boletos of the notes of key list 9 (or the titles of key list 10 when a
    // manager shows its NFS-e tab for a preview) generated or reused, stored, e-mailed and printed.
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
    // The generation run over the selected titles. Origem "A": by notes (key list 9), else by titles (key
    // list 10). Operacao "N" e-mails a boleto already stored. `regerar` renders even a stored one, `Enviar`
    // allows the e-mail, `SomenteLinhaDigitavel` lifts the approval check. An error while rendering,
    // storing or e-mailing a title ends the run with it; the titles before keep what they got.
    bool GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, const QDate &DataBase, const QString &Justificativa,
                     bool regerar, bool Enviar, bool SomenteLinhaDigitavel);

    // The title's current boleto written to disk; empty when there is none or on any error.
    QString carregarBoleto(double SequencialTitulo);
    // Opens (`Visualizar`) or prints the title's current boleto; false when there is none or on any error.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // Joins the files in their order into "Merge.pdf" and opens it (user mode "V" or Imprimir 0) or prints
    // it; false on any error.
    bool ImprimeBoletosGerados(const QStringList &Boletos);
    // E-mails the title's boleto (`Caminho`, or the stored one when empty) as a notification.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar);
    // The standard duplicate of the notes of key list 8 (configuration "imprime_duplicata" "PADRAO"): shown
    // in the report preview when there is one; false when not configured or nothing to print.
    bool ImprimeDuplicataPadrao();
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) { return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar); }

private:
    // The first title's checks (no title, no bank, no account), with their messages; a first title with an
    // authorization code skips the bank and account checks when `dispensaComAutorizacao`.
    bool SelecaoValida(korva::dataset::DataSet &q, bool dispensaComAutorizacao);
    // Keeps the current title's bank and accounts, refuses a bank without a boleto layout and numbers it.
    void NumeraTitulo(korva::dataset::DataSet &q);
    // The numbered title rendered, checked against its account's homologation and stored; the stored file's
    // path, empty when the homologated settings changed (the clerk told, the report shown).
    QString GeraBoletoTitulo(korva::dataset::DataSet &q, const QString &Origem, int OpcaoValor, const QString &Justificativa);

    int FEnviaBoletoApenasSeNaoExistir = 0;
};

} // namespace korva::fiscal_services
