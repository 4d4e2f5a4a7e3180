#pragma once

#include "fiscal_services/core/BoletoBancario.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace korva::fiscal_services {

// How one receivable title becomes a boleto: the boleto's fields taken from the title's row of the
// selection query and from the parameter queries, by bank, billing method and value option; the wallet;
// the instruction lines with the placeholders of the bank's observation; the eight instruction lines
// stored with the boleto. The boleto (`TgbTitulo`) then gives its code and its printed page.

// A row of a query by column name (upper case).
using LinhaBoleto = QVariantMap;

enum TAceiteDocumento { adSim, adNao };
enum TEspecieDocumento { edRecibo, edDuplicataMercantil, edDuplicataMercantialIndicacao, edFatura };
enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica };
enum TSimNao { aSim, aNao };

struct TgbEndereco
{
    QString Rua;
    QString Complemento;
    QString CEP;    // 8 characters at most
    QString Bairro;
    QString Cidade;
    QString Estado; // 2 characters at most
};

struct TgbContaBancaria
{
    QString BancoCodigo;          // Banco.Codigo
    QString BancoCorrespondente;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString TipoConta;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString PostoAgencia;
    QString UsoBanco;
    int ImprimirDigitoBoleto = 0;
    QString CIP;
    int NossoNumeroRegraPadrao = 0;
    QString BoletoResponsabilidade;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
};

struct TgbCedente
{
    QString Nome;
    QString EnderecoCedente;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString CodigoConvenio;
    bool Cedente7posicoes = false;
    QString LinhaDigitavelRecibPagador;
    QString RazaoSocial;
    QString NumeroCPFCGC;
    TgbEndereco Endereco;
    TgbContaBancaria ContaBancaria;
};

struct TgbSacado
{
    QString Nome;
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    TgbEndereco Endereco;
};

// The boleto of one title. Values set for one title stay for the next unless a rule sets them again.
struct TgbTitulo
{
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    TAceiteDocumento AceiteDocumento = adNao;
    TSimNao ImprimeComprovanteEntrega = aNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    QDate DataVencimento;
    QString DataJuliana;
    QString Parcela;
    QDate DataDocumento;
    QString NumeroDocumento;
    QDateTime DataProcessamento;
    QString NossoNumero;
    QString Carteira;
    double ValorDocumento = 0;
    QDate DataDesconto;
    double ValorDesconto = 0;
    QDate DataAbatimento;
    double ValorAbatimento = 0;
    double ValorMoraJuros = 0;
    double DescontoAbatimento = 0;
    int GeraObsevacaoPadraoVariaveis = 0;
    QStringList Instrucoes;
    TgbCedente Cedente;
    TgbSacado Sacado;
    TgbSacado SacadoAvalista;

    // What the coding of the bar code reads of these fields.
    DadosBoleto dadosCodigo() const;
};

// The values of the observation's placeholders that are read from the database for the title.
struct VariaveisObservacao
{
    QString numeroNota;     // first note related to the title, empty when none
    QString numeroPedido;   // first order related to the title, empty when none
    QString codigoCliente;  // empty when the title is not found
    QString codigoAgente;
};

// Everything the rules read for one title.
struct ContextoBoleto
{
    LinhaBoleto titulo;               // the selection query's row
    LinhaBoleto parametros;           // Q_Parametros
    LinhaBoleto parametrosFinanceiro; // Q_ParametrosFinanceiro; empty: no row
    LinhaBoleto dadosCedente;         // Q_DadosCedente
    LinhaBoleto agencia;              // Q_AgenciaBoleto
    LinhaBoleto observacao;           // Q_Observacao_Banco; empty: no row
    VariaveisObservacao variaveis;
    QString NumeroBoletoTitulo;
    double Codigo_Banco = 0;
    QVariant Banco_Correspondente;    // null when the title has none
    QString Metodo_Faturamento;
    QString Calculo_Mora;
    QString Calculo_Multa;
    int OpcaoValor = 0;
    QDateTime agora;
    // The older direct print: one beneficiary-code rule for every bank, no protest line under "METODO_B",
    // the "METODO_E" lines for every bank in their own order.
    bool impressaoDireta = false;
};

// What the rules leave in the window besides the boleto.
struct ResultadoRegras
{
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto;
    QString V_ObservacaoBoleto;
    QString observacaoSubstituida; // the observation after its placeholders, empty when there is none
    bool observacaoUsada = false;
};

// The bank Q_Observacao_Banco is opened for: the correspondent bank when the title has one, else its bank.
double BancoObservacao(const ContextoBoleto &c);

// The wallet printed on the boleto.
QString CarteiraBoleto(const LinhaBoleto &titulo, int banco, const QString &metodoFaturamento);

// The placeholders both the printed boleto and the boleto web service know, replaced at every occurrence in
// this order: "<numero nota>", "<numero pedido>", "<codigo cliente>", "<codigo agente>", "<valor abatimento>"
// (with gerarObsPadrao 1 the sentence granting the rebate when there is one and opcaoValor is 0, else the
// amount), "<valor_multa>", "<dias protesto>" (with gerarObsPadrao 1 the protest sentence when there are
// days, else the days).
QString SubstituiVariaveisBasicas(const QString &texto, const LinhaBoleto &titulo, const VariaveisObservacao &variaveis, int gerarObsPadrao,
                                  int opcaoValor);

// The observation text with its placeholders replaced, in their order, every occurrence. Sets the two
// presence flags from the text as it came.
QString SubstituiVariaveisObservacao(const QString &texto, const LinhaBoleto &titulo, const VariaveisObservacao &variaveis,
                                     int gerarObsPadrao, int opcaoValor, int &observacaoValorAbatimento, int &observacaoDiasProtesto);

// Fills the boleto from the title. A title whose bank has no known boleto layout raises BoletoError with
// MensagemBancoSemLeiaute before any field is changed.
void PreencheBoleto(TgbTitulo &gb, const ContextoBoleto &c, ResultadoRegras &r);

// The eight instruction lines stored with the boleto: the observation cut at each "." when there is one
// (without line breaks), else the boleto's first eight instructions; each at most 70 characters.
QStringList LinhasInstrucaoArmazenadas(const QString &observacaoSubstituida, const QStringList &instrucoes);

// The payment place as stored: its first 70 characters.
QString LocalPagamentoArmazenado(const TgbTitulo &gb);

} // namespace korva::fiscal_services
