#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korva::customer_layouts {

// What the entry-invoice forms print of one invoice, as its queries give it (texts as the database
// returns them, dates already "DD/MM/YYYY", the supplier's CPF/CNPJ as digits only).
struct CabecalhoNota
{
    double sequencialNotaEntrada = 0;
    double notaEntrada = 0;
    QString usoInterno;
    int codigoEmpresa = 0;
    double codigoCliente = 0;
    QString dataEmissao;
    QString dataEntrada;
    QString dataHoraEntrada; // the entry date with its time of day, as the data layer renders it
    QString horaEntrada; // "HH:MM:SS" of the database clock, read through the client only
    double totalProdutos = 0;
    double valorTotal = 0;
    double frete = 0;
    double descontos = 0;
    double despesasAcessorias = 0;
    QString observacoes;
    QString especieVolumes;
    double pesoBruto = 0;
    double pesoLiquido = 0;
    std::optional<double> quantidadeVolumes; // sum of the items' quantities; none without items

    QString razaoSocialFornecedor; // " 00000123 - NOME"
    QString cgcFornecedor;
    QString ieFornecedor;
    QString enderecoFornecedor;
    QString bairroFornecedor;
    QString cidadeFornecedor;
    QString cepFornecedor;
    QString foneFornecedor;
    QString ufFornecedor;

    QString razaoSocialTransportadora = QStringLiteral("O Mesmo");
    QString cgcTransportadora;
    QString ieTransportadora;
    QString enderecoTransportadora;
    QString cidadeTransportadora;
    QString ufTransportadora;
    QString placaCaminhao = QStringLiteral("DVS");
    int tipoFrete = 2;

    QString codigoNaturezaOperacao;
    QString descricaoNaturezaOperacao;
    double baseCalculoIcms = 0;
    double valorIcms = 0;
    double baseCalculoIcmsSt = 0; // the items' ICMS ST bases and values, summed
    double valorIcmsSt = 0;
    double valorIpi = 0;
    double valorIss = 0;
};

struct TituloNota
{
    QString numeroTitulo;
    QString dataVencimento;
    double valor = 0;
};

struct ItemNota
{
    QString codigoMaterial;
    QString detalhes;     // the item's own text (may be empty)
    QString nomeMaterial;
    QString tipoMaterial; // "P", "M" (goods) or "S" (services)
    QString codigoSituacaoTributaria;
    QString codigoClassificacao; // of the material's fiscal classification (may be empty)
    QString classificacaoProduto; // of the fiscal classification of the product with the material's code
    QString unidadeEntrada;
    double quantidadeUnd = 0;
    double valorUnitario = 0;     // VALOR_UNITARIO
    double valorUnitarioItem = 0; // VALOR_UNITARIO_ITEM
    double valorTotal = 0;
    double aliquotaIcms = 0;
    double aliquotaIpi = 0;
    double valorIpi = 0;

    // The item's own text, else the material's name.
    QString descricao() const { return detalhes.isEmpty() ? nomeMaterial : detalhes; }
    bool servico() const { return tipoMaterial == QLatin1String("S"); }
};

// A rural property of the cooperative's register, as the forms print it in place of the client's address
// (a district, town or state the property lacks is empty).
struct PropriedadeRural
{
    double idPropriedadeRural = 0;
    QString endereco;
    QString bairro;
    QString inscricao; // the state registration, else the producer's registration
    QString cnpj;
    QString cidade;
    QString cep;
    QString uf;
};

// Where a layout reads the invoice and records the print. The database source is FonteNotaBanco; tests
// give their own.
class FonteNota
{
public:
    virtual ~FonteNota() = default;
    // The header of the invoice, none when the key has no invoice or the invoice no supplier.
    virtual std::optional<CabecalhoNota> cabecalho(double sequencialNotaEntrada) = 0;
    // The same header with the entity reached through the invoice's client instead of its supplier, and
    // the time of the print; none when the invoice has no client.
    virtual std::optional<CabecalhoNota> cabecalhoPeloCliente(double sequencialNotaEntrada) { return cabecalho(sequencialNotaEntrada); }
    // The header with the party of the given client row and the invoice's carrier (when the invoice has
    // none, the carrier of the given key): the forms that print the client of the list window's row.
    // None when the key has no invoice, no client row has the code or no carrier row meets the rule.
    virtual std::optional<CabecalhoNota> cabecalhoDoCliente(double sequencialNotaEntrada, double codigoCliente,
                                                            double sequencialTransportadora)
    {
        return cabecalho(sequencialNotaEntrada);
    }
    // The invoice's company, 0 when the key has no invoice.
    virtual int empresaDaNota(double sequencialNotaEntrada)
    {
        const std::optional<CabecalhoNota> h = cabecalho(sequencialNotaEntrada);
        return h ? h->codigoEmpresa : 0;
    }
    // The invoice's payable titles of species "TIT", in the database's order.
    virtual std::vector<TituloNota> titulos(double sequencialNotaEntrada) = 0;
    // The items, ordered by the material's name.
    virtual std::vector<ItemNota> itens(double sequencialNotaEntrada) = 0;
    // IMPRIME_TIPO_NOTA of the company's sales parameters, none without a row or with a null.
    virtual std::optional<int> imprimeTipoNota(int codigoEmpresa) = 0;
    // The next number of the company's own entry-invoice series (0 without sales parameters).
    virtual double proximoNumero(int codigoEmpresa) = 0;
    // Numbers an invoice on its first print: the next number of the company's output-invoice sequence
    // (skipping a number whose last six digits are all zero) is written into the sequence, into the
    // invoice with the mark 'I' and into the invoice's stock-ledger rows, all in one transaction under the
    // sequence's lock; on any failure nothing is written and the error is passed on. A lock held too long
    // by another user ends with a message.
    virtual double numera(double sequencialNotaEntrada, int codigoEmpresa) = 0;
    // Marks the invoice as printed (USO_INTERNO = 'I'), in a transaction of its own.
    virtual void marca(double sequencialNotaEntrada) = 0;
    // The cooperative's rural property `idPropriedade`; none when there is no such row.
    virtual std::optional<PropriedadeRural> propriedadeRural(double idPropriedade) { return std::nullopt; }
};

} // namespace korva::customer_layouts
