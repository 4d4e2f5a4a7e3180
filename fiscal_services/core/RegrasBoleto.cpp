#include "fiscal_services/core/RegrasBoleto.h"

#include "globals/U_Controles.h"
#include "globals/U_Strings.h"
#include "platform/formats/Numbers.h"

#include <cmath>

namespace korva::fiscal_services {

using korva::formats::FloatToStr;
using korva::formats::FormatFloat;

namespace {

bool nulo(const LinhaBoleto &l, const char *coluna)
{
    const QVariant v = l.value(QString::fromLatin1(coluna));
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString txt(const LinhaBoleto &l, const char *coluna)
{
    return nulo(l, coluna) ? QString() : l.value(QString::fromLatin1(coluna)).toString();
}

double num(const LinhaBoleto &l, const char *coluna)
{
    return nulo(l, coluna) ? 0.0 : l.value(QString::fromLatin1(coluna)).toDouble();
}

int inteiro(const LinhaBoleto &l, const char *coluna)
{
    return int(std::llround(num(l, coluna)));
}

QDate data(const LinhaBoleto &l, const char *coluna)
{
    if (nulo(l, coluna))
        return {};
    const QVariant v = l.value(QString::fromLatin1(coluna));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        const QDate br = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
        return br.isValid() ? br : QDate::fromString(s.left(10), Qt::ISODate);
    }
    return v.toDate();
}

// Money fields of the boleto keep four decimals.
double moeda(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

QString comoNumero(double v)
{
    return QString::number(qint64(std::llround(v)));
}

TgbEndereco endereco(const LinhaBoleto &l, const char *rua)
{
    TgbEndereco e;
    e.Rua = txt(l, rua);
    e.CEP = txt(l, "CEP").left(8);
    e.Bairro = txt(l, "BAIRRO");
    e.Cidade = txt(l, "CIDADE");
    e.Estado = txt(l, "UF").left(2);
    return e;
}

// The digits of a document as a number of at least 14 digits; fifteen zeros when it has none.
QString somenteNumerosDocumento(const QString &documento)
{
    const QString d = korva::globals::SomenteNumeros(documento);
    if (d.isEmpty())
        return QString(15, QLatin1Char('0'));
    return korva::globals::PreencheZerosEsquerda(d, 14);
}

const QString kSemObservacaoLinha = QStringLiteral("  ");

} // namespace

double BancoObservacao(const ContextoBoleto &c)
{
    const QString correspondente = c.Banco_Correspondente.isNull() ? QString() : c.Banco_Correspondente.toString().trimmed();
    return correspondente.isEmpty() || correspondente == QLatin1String("0") ? c.Codigo_Banco : correspondente.toDouble();
}

QString CarteiraBoleto(const LinhaBoleto &t, int banco, const QString &metodo)
{
    const int registrada = inteiro(t, "COBRANCA_REGISTRADA");
    if (nulo(t, "CARTEIRA_IMPRESSAO")) {
        if (banco == 453)
            return QStringLiteral("CS-46");
        if (banco == 422 && metodo == QLatin1String("METODO_H"))
            return QStringLiteral("02");
        if (banco == 399)
            return registrada != 1 ? QStringLiteral("CNR") : QStringLiteral("CSB");
        if (banco == 741)
            return QStringLiteral("19");
        return txt(t, "CARTEIRA");
    }
    const int tipo = inteiro(t, "TIPO_COBRANCA_CARTEIRA");
    if (banco == 741)
        return QStringLiteral("19");
    if (banco == 399 && registrada == 1 && tipo == 0)
        return QStringLiteral("CSB");
    if (banco == 399 && registrada == 0 && tipo == 0)
        return QStringLiteral("CNR");
    return txt(t, "CARTEIRA_IMPRESSAO");
}

QString SubstituiVariaveisBasicas(const QString &texto, const LinhaBoleto &t, const VariaveisObservacao &v, int gerarObsPadrao, int opcaoValor)
{
    QString s = texto;
    auto troca = [&s](const char *marca, const QString &valor) { s.replace(QString::fromLatin1(marca), valor); };
    troca("<numero nota>", v.numeroNota);
    troca("<numero pedido>", v.numeroPedido);
    troca("<codigo cliente>", v.codigoCliente);
    troca("<codigo agente>", v.codigoAgente);

    const double abatimento = num(t, "DESCONTO_ABATIMENTO");
    if (gerarObsPadrao == 1)
        troca("<valor abatimento>", abatimento <= 0 || opcaoValor != 0
                                        ? QString()
                                        : QStringLiteral(" Conceder Abatimento de R$") + FormatFloat(QStringLiteral(",0.00"), abatimento)
                                              + QStringLiteral(" sobre o Valor do Título"));
    else
        troca("<valor abatimento>", FormatFloat(QStringLiteral(",0.00"), abatimento));

    troca("<valor_multa>", FormatFloat(QStringLiteral("####0.00"), num(t, "VALOR_MULTA")));

    const int dias = inteiro(t, "DIAS_PROTESTO");
    if (gerarObsPadrao == 1)
        troca("<dias protesto>", dias <= 0 ? QString() : QStringLiteral("Sujeito a Protesto após %1 dias do Vencimento").arg(dias));
    else
        troca("<dias protesto>", nulo(t, "DIAS_PROTESTO") ? QString() : QString::number(dias));
    return s;
}

QString SubstituiVariaveisObservacao(const QString &texto, const LinhaBoleto &t, const VariaveisObservacao &v, int gerarObsPadrao,
                                     int opcaoValor, int &observacaoValorAbatimento, int &observacaoDiasProtesto)
{
    observacaoValorAbatimento = texto.contains(QLatin1String("<valor abatimento>")) ? 1 : 0;
    observacaoDiasProtesto = texto.contains(QLatin1String("<dias protesto>")) ? 1 : 0;
    QString s = SubstituiVariaveisBasicas(texto, t, v, gerarObsPadrao, opcaoValor);
    auto troca = [&s](const char *marca, const QString &valor) { s.replace(QString::fromLatin1(marca), valor); };
    const QString p2 = QStringLiteral("####0.00");
    auto dataBr = [&t](const char *coluna) {
        const QDate d = data(t, coluna);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };

    troca("<valor multa>", FormatFloat(p2, num(t, "VALOR_MULTA")));
    troca("<multa>", FormatFloat(p2, num(t, "MULTA")));
    troca("<percentual multa>", FormatFloat(p2, num(t, "MULTA")));
    troca("<valor mora diaria>", FormatFloat(p2, num(t, "MORA_DIARIA")));
    troca("<percentual mora diaria>", FormatFloat(p2, num(t, "PERCENTUAL_MORA_DIARIA")));
    troca("<valor desconto>", FormatFloat(p2, num(t, "VALOR_DESCONTO")));
    troca("<percentual desconto>", FormatFloat(p2, num(t, "DESCONTO")));
    troca("<data desconto>", dataBr("DATA_DESCONTO"));
    troca("<data protesto>", dataBr("DATA_PROTESTO"));
    return s;
}

DadosBoleto TgbTitulo::dadosCodigo() const
{
    DadosBoleto d;
    const TgbContaBancaria &cb = Cedente.ContaBancaria;
    d.conta.banco = cb.BancoCodigo;
    d.conta.agencia = cb.CodigoAgencia;
    d.conta.digitoAgencia = cb.DigitoAgencia;
    d.conta.conta = cb.NumeroConta;
    d.conta.digitoConta = cb.DigitoConta;
    d.conta.codigoCedente = Cedente.CodigoCedente;
    d.conta.digitoCodigoCedente = Cedente.DigitoCodigoCedente;
    d.conta.codigoConvenio = Cedente.CodigoConvenio;
    d.conta.cedente7posicoes = Cedente.Cedente7posicoes;
    d.conta.carteira = Carteira;
    d.conta.cobrancaRegistrada = CobrancaRegistrada;
    d.conta.tipoContrato = cb.TipoContrato;
    d.conta.numeroContrato = cb.NumeroContrato;
    d.conta.digitoContrato = cb.DigitoContrato;
    d.nossoNumero = NossoNumero;
    d.dataVencimento = DataVencimento;
    d.valor = ValorDocumento;
    d.parcela = Parcela;
    d.numeroDocumento = NumeroDocumento;
    return d;
}

void PreencheBoleto(TgbTitulo &gb, const ContextoBoleto &c, ResultadoRegras &r)
{
    const LinhaBoleto &t = c.titulo;
    const int banco = int(std::llround(c.Codigo_Banco));
    if (nulo(t, "CODIGO_BANCO") || !BancoBoletoConhecido(QString::number(banco)))
        throw BoletoError(MensagemBancoSemLeiaute(nulo(t, "CODIGO_BANCO") ? QString() : QString::number(banco)));
    r = ResultadoRegras{};
    TgbCedente &ced = gb.Cedente;
    TgbContaBancaria &cb = ced.ContaBancaria;

    if (!nulo(t, "LOCAL_PAGAMENTO"))
        gb.LocalPagamento = txt(t, "LOCAL_PAGAMENTO");
    else
        gb.LocalPagamento = banco == 341 ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ") : txt(t, "CIDADE");
    ced.LinhaDigitavelRecibPagador = txt(t, "LINHA_DIGITAVEL_RECIB_PAGADOR");
    gb.DataVencimento = data(t, "DATA_VENCIMENTO");
    gb.DataJuliana = txt(t, "VENCIMENTO_JULIANO");
    gb.Parcela = txt(t, "PARCELA");
    gb.TipoIdentificadorBoleto = inteiro(t, "TIPO_IDENTIFICADOR_BOLETO");
    gb.CobrancaRegistrada = inteiro(t, "COBRANCA_REGISTRADA");
    cb.BancoCodigo = banco == 107 || banco == 741 ? QStringLiteral("237") : QString::number(banco);

    const bool direta = c.impressaoDireta;
    ced.Nome = banco == 604 && !direta ? txt(t, "NOME_BENEFICIARIO")
               : !txt(t, "NOME_CEDENTE").isEmpty() ? txt(t, "NOME_CEDENTE")
                                                   : txt(c.dadosCedente, "CEDENTE");
    if (inteiro(t, "IMPRIME_ENDERECO_CEDENTE") == 1)
        ced.EnderecoCedente = txt(t, "ENDERECO_CEDENTE");
    ced.IdentificacaoEmpresa = txt(t, "IDENTIFICACAO_EMPRESA_COBRANCA");
    ced.CodigoEmpresaBanco = txt(t, "CODIGO_EMPRESA_BANCO");

    // A code zero-filled to the picture's width by its digits; without any digit it stays empty, so that a
    // bank whose layout needs it asks for it instead of coding zeros.
    auto formata = [](const QString &codigo, const QString &mascara) {
        const QString digitos = korva::globals::SomenteNumeros(codigo);
        return digitos.isEmpty() ? QString() : korva::globals::PreencheZerosEsquerda(digitos, int(mascara.size()));
    };
    if (direta) {
        ced.CodigoCedente = formata(txt(t, "CODIGO_CEDENTE"), QStringLiteral("000000000"));
        ced.DigitoCodigoCedente = txt(t, "DIGITO_CEDENTE");
        ced.CodigoConvenio = txt(t, "CODIGO_EMPRESA_BANCO");
    } else if (banco == 707) {
        ced.CodigoCedente = formata(txt(t, "CODIGO_CEDENTE_DAYCOVAL"), QStringLiteral("000000000"));
        ced.DigitoCodigoCedente = txt(t, "DIGITO_CEDENTE_DAYCOVAL");
        ced.CodigoConvenio = txt(t, "OPERACAO_DAYCOVAL");
    } else if (banco == 224) {
        ced.CodigoCedente = formata(txt(t, "CODIGO_CEDENTE"), QStringLiteral("000000000"));
        ced.DigitoCodigoCedente = txt(t, "DIGITO_CEDENTE");
        ced.CodigoConvenio = txt(t, "OPERACAO_DAYCOVAL");
    } else {
        const QString codigo = txt(t, "CODIGO_CEDENTE");
        ced.CodigoCedente = formata(codigo, banco == 33 && codigo.size() < 8 ? QStringLiteral("0000000") : QStringLiteral("000000000"));
        ced.DigitoCodigoCedente = txt(t, "DIGITO_CEDENTE");
        // Banco do Brasil's convênio too is the account's company code at the bank: the nosso número is
        // never taken for one (the coding asks for a missing convênio).
        ced.CodigoConvenio = txt(t, "CODIGO_EMPRESA_BANCO");
    }
    // Caixa's 7 positions by the code's worth: "0123456" is the 6-digit code 123456 with its check digit.
    ced.Cedente7posicoes = banco == 104 && !direta && CaixaCedente7Posicoes(txt(t, "CODIGO_CEDENTE"));
    cb.NumeroConta = txt(t, "CONTA_CORRENTE_DEFAULT");
    cb.DigitoConta = txt(t, "DIGITO_CONTA_CORRENTE_DEFAULT");
    cb.TipoConta = txt(t, "TIPO_CONTA");
    cb.BancoCorrespondente = c.Banco_Correspondente.isNull() ? QString() : c.Banco_Correspondente.toString();
    cb.UsoBanco = txt(t, "USO_BANCO_COBRANCA");
    cb.ImprimirDigitoBoleto = inteiro(t, "IMPRIME_DIGITO_VERIFICADOR");
    cb.CIP = txt(t, "CIP");
    cb.NossoNumeroRegraPadrao = inteiro(t, "NOSSO_NUMERO_REGRA_PADRAO");
    cb.BoletoResponsabilidade = nulo(t, "BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : txt(t, "BOLETO_RESPONSABILIDADE");
    gb.AceiteDocumento = txt(t, "ACEITE_COBRANCA") == QLatin1String("S") ? adSim : adNao;
    if (banco == 246 || banco == 643)
        ced.CodigoConvenio = txt(t, "CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        const QString id = txt(t, "IDENTIFICACAO_EMPRESA_COBRANCA");
        cb.TipoContrato = id.mid(4, 2);
        cb.NumeroContrato = id.mid(6, 7);
        cb.DigitoContrato = id.mid(13, 1);
    }
    if (cb.BancoCorrespondente == QLatin1String("320")) {
        ced.RazaoSocial = txt(c.dadosCedente, "CEDENTE");
        ced.NumeroCPFCGC = korva::globals::ZerosEsquerda(txt(c.dadosCedente, "CGC"));
        // Only these five: the complement keeps what it held.
        const QString complemento = ced.Endereco.Complemento;
        ced.Endereco = endereco(c.dadosCedente, "ENDERECO");
        ced.Endereco.Complemento = complemento;
    }
    if (cb.BancoCodigo == QLatin1String("399") && inteiro(t, "COBRANCA_REGISTRADA") == 0) {
        ced.Endereco.Rua = txt(t, "ENDERECO_CEDENTE");
        ced.Endereco.Complemento = txt(t, "COMPLEMENTO_CEDENTE");
    }

    const LinhaBoleto &ag = c.agencia;
    cb.CodigoAgencia = txt(ag, "CODIGO_AGENCIA_DEFAULT");
    cb.DigitoAgencia = txt(ag, "DIGITO_AGENCIA_DEFAULT");
    cb.CodigoAgenciaCorrespondente = txt(ag, "CODIGO_AGENCIA_CORRESPONDENTE");
    cb.DigitoAgenciaCorrespondente = txt(ag, "DIGITO_AGENCIA_CORRESPONDENTE");
    cb.NumeroContaCorrespondente = txt(ag, "NUMERO_CONTA_CORRESPONDENTE");
    cb.DigitoContaCorrespondente = txt(ag, "DIGITO_CONTA_CORRESPONDENTE");
    cb.PostoAgencia = txt(ag, "POSTO_AGENCIA");
    r.V_PostoAgencia = cb.PostoAgencia;
    r.V_DadosAgenciaBoleto = QStringList{cb.CodigoAgencia, cb.DigitoAgencia, cb.CodigoAgenciaCorrespondente, cb.DigitoAgenciaCorrespondente,
                                         cb.NumeroContaCorrespondente, cb.DigitoContaCorrespondente}
                                 .join(QLatin1Char('|'));

    gb.DataDocumento = data(t, "DATA_EMISSAO");
    gb.NumeroDocumento = korva::globals::LimpaNomeArquivo(txt(t, "NUMERO_TITULO"));
    gb.DataProcessamento = c.agora;
    gb.NossoNumero = c.NumeroBoletoTitulo;
    gb.Carteira = CarteiraBoleto(t, banco, c.Metodo_Faturamento);
    gb.ValorDocumento = moeda(num(t, "VALOR"));

    const bool abatimentoPorMetodo = c.Metodo_Faturamento == QLatin1String("METODO_C") || c.Metodo_Faturamento == QLatin1String("METODO_H")
                                     || c.Metodo_Faturamento == QLatin1String("METODO_E");
    if (c.OpcaoValor != 2) {
        if (!abatimentoPorMetodo) {
            gb.DataDesconto = data(t, "DATA_DESCONTO");
            gb.ValorDesconto = moeda(num(t, "VALOR_DESCONTO"));
        } else {
            gb.ValorAbatimento = moeda(num(t, "VALOR_DESCONTO"));
            if (c.Metodo_Faturamento == QLatin1String("METODO_E"))
                gb.DataAbatimento = data(t, "DATA_DESCONTO");
        }
        gb.ValorMoraJuros = moeda(c.Calculo_Mora != QLatin1String("METODO_C") ? num(t, "MORA_DIARIA")
                                                                              : num(t, "VALOR") * num(t, "MORA_DIARIA") / 100.0);
    }

    // Instructions.
    gb.GeraObsevacaoPadraoVariaveis = 0;
    gb.Instrucoes.clear();
    const LinhaBoleto &obs = c.observacao;
    r.V_ObservacaoBoleto = txt(obs, "OBSERVACAO_BOLETO");
    if (!nulo(obs, "OBSERVACAO_BOLETO")) {
        if (cb.BancoCorrespondente != QLatin1String("320"))
            gb.Instrucoes << kSemObservacaoLinha;
        gb.GeraObsevacaoPadraoVariaveis = inteiro(obs, "GERAR_OBS_PADRAO_VARIAVEIS");
        r.observacaoSubstituida = SubstituiVariaveisObservacao(txt(obs, "OBSERVACAO_BOLETO"), t, c.variaveis, gb.GeraObsevacaoPadraoVariaveis,
                                                               c.OpcaoValor, r.ObservacaoValorAbatimento, r.ObservacaoDiasProtesto);
        gb.Instrucoes << r.observacaoSubstituida;
        r.observacaoUsada = true;
    }
    const QString especie = txt(t, "ESPECIE_BOLETO").trimmed();
    if (especie == QLatin1String("DM"))
        gb.EspecieDocumento = edDuplicataMercantil;
    else if (especie == QLatin1String("DMI"))
        gb.EspecieDocumento = edDuplicataMercantialIndicacao;

    const QString &metodo = c.Metodo_Faturamento;
    const double valor = num(t, "VALOR");
    const double multa = num(t, "MULTA");
    if (metodo == QLatin1String("METODO_B") && inteiro(t, "EMPRESA_LOCAL") == 1) {
        gb.Instrucoes << kSemObservacaoLinha;
        if (!direta)
            gb.Instrucoes << (valor > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                          : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
        gb.Instrucoes << kSemObservacaoLinha << QStringLiteral("C.N.P.J./CEDENTE - ") + txt(c.dadosCedente, "CGC") << kSemObservacaoLinha;
        if (!r.observacaoUsada)
            gb.Instrucoes << kSemObservacaoLinha << kSemObservacaoLinha;
        gb.Instrucoes << QStringLiteral("(") + txt(t, "CODIGO_CLIENTE_REPRESENTANTE") + QStringLiteral(") (NF: ")
                             + comoNumero(num(t, "NOTA_SAIDA")) + QStringLiteral(")");
    } else if (metodo != QLatin1String("METODO_E") || r.observacaoUsada) {
        if (metodo == QLatin1String("METODO_H") && banco == 107) {
            gb.EspecieDocumento = edFatura;
            if (c.OpcaoValor != 2)
                gb.Instrucoes << QStringLiteral("Após o vencimento cobrar R$") + FormatFloat(QStringLiteral(",0.00"), valor * multa)
                                     + QStringLiteral(" diários, referentes a mora.");
            gb.Instrucoes << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
        }
    } else if (banco == 453) {
        gb.EspecieDocumento = edFatura;
        if (c.OpcaoValor != 2)
            gb.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + FloatToStr(multa) + QStringLiteral("%");
        gb.Instrucoes << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
    } else if (cb.BancoCorrespondente != QLatin1String("320") && direta) {
        gb.EspecieDocumento = edFatura;
        if (c.OpcaoValor != 2)
            gb.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + FloatToStr(multa) + QStringLiteral("%");
        if (r.ObservacaoDiasProtesto == 0)
            gb.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
        gb.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
    } else if (cb.BancoCorrespondente != QLatin1String("320")) {
        gb.EspecieDocumento = edFatura;
        if (banco != 1) {
            if (c.OpcaoValor != 2)
                gb.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + FloatToStr(multa) + QStringLiteral("%");
            gb.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            if (r.ObservacaoDiasProtesto == 0)
                gb.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
        }
    }
    if (c.OpcaoValor == 2)
        gb.Instrucoes << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.")
                      << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");

    // Drawee and guarantor.
    gb.Sacado.Nome = txt(t, "NOME_CLIENTE");
    if (txt(t, "TIPO_INSCRICAO") != QLatin1String("F")) {
        gb.Sacado.TipoInscricao = tiPessoaJuridica;
        gb.Sacado.NumeroCPFCGC = korva::globals::ZerosEsquerda(txt(t, "CNPJ_CLIENTE"));
    } else {
        gb.Sacado.TipoInscricao = tiPessoaFisica;
        gb.Sacado.NumeroCPFCGC = txt(t, "CNPJ_CLIENTE");
    }
    gb.Sacado.Endereco = endereco(t, "ENDERECO");
    gb.DescontoAbatimento = num(c.parametros, "DESCONTO_ABATIMENTO_BOLETO") != 1 || r.ObservacaoValorAbatimento == 1
                                ? 0.0
                                : moeda(num(t, "DESCONTO_ABATIMENTO"));
    if (!cb.BancoCorrespondente.isEmpty() || inteiro(t, "IMPRIME_SACADOR_AVALISTA") == 1) {
        gb.SacadoAvalista.Nome = txt(t, "SACADOR_AVALISTA");
        gb.SacadoAvalista.NumeroCPFCGC = somenteNumerosDocumento(txt(t, "SACADOR_AVALISTA_CNPJ"));
    }
    if (!c.parametrosFinanceiro.isEmpty())
        gb.ImprimeComprovanteEntrega = inteiro(c.parametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA") == 1 ? aSim : aNao;
}

QStringList LinhasInstrucaoArmazenadas(const QString &observacaoSubstituida, const QStringList &instrucoes)
{
    QStringList linhas;
    if (!observacaoSubstituida.trimmed().isEmpty()) {
        QString resto = observacaoSubstituida;
        resto.remove(QLatin1Char('\r'));
        resto.remove(QLatin1Char('\n'));
        for (int i = 0; i < 8; ++i) {
            const qsizetype ponto = resto.indexOf(QLatin1Char('.'));
            if (ponto < 0) {
                linhas << QString();
                continue;
            }
            linhas << resto.left(ponto + 1).trimmed().left(70);
            resto.remove(0, ponto + 1);
        }
        return linhas;
    }
    for (int i = 0; i < 8; ++i)
        linhas << instrucoes.value(i).left(70);
    return linhas;
}

QString LocalPagamentoArmazenado(const TgbTitulo &gb)
{
    return gb.LocalPagamento.left(70);
}

} // namespace korva::fiscal_services
