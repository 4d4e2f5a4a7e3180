#pragma once

// The titles of the boleto tests, one table for the codes and the printed page.

#include "fiscal_services/core/BoletoBancario.h"
#include "fiscal_services/core/RegrasBoleto.h"

#include <QString>

namespace korva::test {

// One title per row: the account, the nosso número, the due date (on both sides of the factor's restart on
// 22/02/2025) and the value in cents, with the bar code, digitable line and printed nosso número worked out
// from each bank's layout apart from this code. How a row reads, with the first Bradesco row: bank 237,
// currency 9, general digit 1, factor 9999 (21/02/2025), value 0000123456, then the free field agency 1234,
// wallet 09, nosso número 12345678901, account 7654321, "0"; the nosso número's digit is modulus 11 with
// weights 2 to 7 over "0912345678901" (remainder 0: "0").
struct Caso
{
    const char *nome;
    int banco;
    const char *agencia;
    const char *digitoAgencia;
    const char *conta;
    const char *digitoConta;
    const char *cedente;
    const char *digitoCedente;
    const char *convenio;
    const char *carteira;
    int registrada;
    const char *nossoNumero;
    struct { int ano, mes, dia; } vencimento;
    qint64 centavos;
    bool cedente7;
    const char *tipoContrato;
    const char *numeroContrato;
    const char *digitoContrato;
    const char *barras;
    const char *linha;
    const char *nossoNumeroImpresso;
};

inline const Caso kCasos[] = {
#include "tests/fiscal_services/CasosBoleto.inc"
};

inline QString q(const char *s)
{
    return QString::fromUtf8(s);
}

inline korva::fiscal_services::DadosBoleto dados(const Caso &c)
{
    korva::fiscal_services::DadosBoleto d;
    d.conta.banco = QString::number(c.banco);
    d.conta.agencia = q(c.agencia);
    d.conta.digitoAgencia = q(c.digitoAgencia);
    d.conta.conta = q(c.conta);
    d.conta.digitoConta = q(c.digitoConta);
    d.conta.codigoCedente = q(c.cedente);
    d.conta.digitoCodigoCedente = q(c.digitoCedente);
    d.conta.codigoConvenio = q(c.convenio);
    d.conta.carteira = q(c.carteira);
    d.conta.cobrancaRegistrada = c.registrada;
    d.conta.cedente7posicoes = c.cedente7;
    d.conta.tipoContrato = q(c.tipoContrato);
    d.conta.numeroContrato = q(c.numeroContrato);
    d.conta.digitoContrato = q(c.digitoContrato);
    d.nossoNumero = q(c.nossoNumero);
    d.dataVencimento = QDate(c.vencimento.ano, c.vencimento.mes, c.vencimento.dia);
    d.valor = double(c.centavos) / 100.0;
    return d;
}

// The same title as the boleto's fields, with a payer and a beneficiary to print.
inline korva::fiscal_services::TgbTitulo titulo(const Caso &c)
{
    using namespace korva::fiscal_services;
    const DadosBoleto d = dados(c);
    TgbTitulo gb;
    TgbContaBancaria &cb = gb.Cedente.ContaBancaria;
    cb.BancoCodigo = BancoCodigoBarras(d.conta.banco).toInt() == 237 ? QStringLiteral("237") : d.conta.banco;
    cb.CodigoAgencia = d.conta.agencia;
    cb.DigitoAgencia = d.conta.digitoAgencia;
    cb.NumeroConta = d.conta.conta;
    cb.DigitoConta = d.conta.digitoConta;
    cb.TipoContrato = d.conta.tipoContrato;
    cb.NumeroContrato = d.conta.numeroContrato;
    cb.DigitoContrato = d.conta.digitoContrato;
    gb.Cedente.CodigoCedente = d.conta.codigoCedente;
    gb.Cedente.DigitoCodigoCedente = d.conta.digitoCodigoCedente;
    gb.Cedente.CodigoConvenio = d.conta.codigoConvenio;
    gb.Cedente.Cedente7posicoes = d.conta.cedente7posicoes;
    gb.Cedente.Nome = QStringLiteral("FRIGORÍFICO BOA CARNE LTDA");
    gb.Carteira = d.conta.carteira;
    gb.CobrancaRegistrada = d.conta.cobrancaRegistrada;
    gb.NossoNumero = d.nossoNumero;
    gb.DataVencimento = d.dataVencimento;
    gb.ValorDocumento = d.valor;
    gb.Sacado.Nome = QStringLiteral("AÇOUGUE SÃO JOÃO LTDA");
    gb.Sacado.TipoInscricao = tiPessoaJuridica;
    gb.Sacado.NumeroCPFCGC = QStringLiteral("012345678000195");
    gb.Sacado.Endereco.Rua = QStringLiteral("RUA DAS FLORES, 100");
    gb.Sacado.Endereco.Cidade = QStringLiteral("CAMPO GRANDE");
    gb.Sacado.Endereco.Estado = QStringLiteral("MS");
    gb.NumeroDocumento = QStringLiteral("1234-1");
    gb.DataDocumento = QDate(2024, 10, 1);
    gb.Instrucoes = {QStringLiteral("  "), QStringLiteral("Apos o vencimento cobrar 2%"), QStringLiteral("***Ordem de pagamento nao quita o boleto***")};
    return gb;
}

} // namespace korva::test
