#include "fiscal_services/windows/DuplicataPadrao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace korva::fiscal_services {

namespace {

QJsonObject caixa(QJsonObject o, double x, double y, double largura, double altura, double fonte, bool negrito)
{
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    o.insert(QStringLiteral("largura"), largura);
    o.insert(QStringLiteral("altura"), altura);
    o.insert(QStringLiteral("fonte"), fonte);
    o.insert(QStringLiteral("negrito"), negrito);
    return o;
}

QJsonObject texto(const char *t, double x, double y, double largura, double altura = 4.5, double fonte = 7, bool negrito = true)
{
    return caixa({{QStringLiteral("texto"), QString::fromUtf8(t)}}, x, y, largura, altura, fonte, negrito);
}

QJsonObject centro(QJsonObject o)
{
    o.insert(QStringLiteral("alinhamento"), QStringLiteral("centro"));
    return o;
}

QJsonObject campo(const char *c, double x, double y, double largura, const char *formato = "", double fonte = 8, double altura = 4.5)
{
    QJsonObject o{{QStringLiteral("campo"), QString::fromLatin1(c)}};
    if (*formato)
        o.insert(QStringLiteral("formato"), QString::fromLatin1(formato));
    return caixa(o, x, y, largura, altura, fonte, false);
}

QJsonObject retangulo(double x, double y, double largura, double altura)
{
    return {{QStringLiteral("retangulo"), true}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("largura"), largura},
            {QStringLiteral("altura"), altura}};
}

QJsonObject linha(double x, double y, double largura)
{
    return {{QStringLiteral("linha"), QStringLiteral("horizontal")}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y},
            {QStringLiteral("largura"), largura}, {QStringLiteral("altura"), 0}};
}

// One half of the page from `y`.
void metade(QJsonArray &e, double y, const char *via)
{
    const double w = 210 - 2 * 6.35;
    const char *moeda = "#,##0.00";
    const char *data = "dd/mm/yyyy";
    // The company's logo at the left of its header; a company without one leaves the space blank.
    e.append(QJsonObject{{QStringLiteral("imagem"), QStringLiteral("LOGOTIPO")}, {QStringLiteral("x"), 0}, {QStringLiteral("y"), y},
                         {QStringLiteral("largura"), 38}, {QStringLiteral("altura"), 24}});
    e.append(campo("EMPRESA", 40, y, 120, "", 11, 6));
    e.append(texto(via, w - 30, y, 30, 5, 9));
    e.append(campo("ENDERECO_EMPRESA", 40, y + 6, 150));
    e.append(campo("BAIRRO_EMPRESA", 40, y + 10.5, 150));
    e.append(campo("CIDADE_FONE_EMPRESA", 40, y + 15, 150));
    e.append(campo("CNPJ_INSC_EMPRESA", 40, y + 19.5, 150));
    e.append(texto("DATA DE EMISSÃO:", 0, y + 26, 30));
    e.append(campo("DATA_EMISSAO", 30, y + 26, 30, data));

    e.append(retangulo(0, y + 32, 64, 20));
    e.append(centro(texto("F A T U R A", 0, y + 33, 64)));
    e.append(texto("Nº", 2, y + 39, 20));
    e.append(campo("NUMERO_FATURA", 2, y + 44, 20));
    e.append(texto("VALOR", 24, y + 39, 38));
    e.append(campo("VALOR_FATURA", 24, y + 44, 38, moeda));
    e.append(retangulo(66, y + 32, 70, 20));
    e.append(centro(texto("D U P L I C A T A", 66, y + 33, 70)));
    e.append(texto("Nº", 68, y + 39, 26));
    e.append(campo("NUMERO_DUPLICATA", 68, y + 44, 26));
    e.append(texto("VALOR", 96, y + 39, 38));
    e.append(campo("VALOR_DUPLICATA", 96, y + 44, 38, moeda));
    e.append(retangulo(138, y + 32, w - 138, 20));
    e.append(centro(texto("VENCIMENTO", 140, y + 33, 50)));
    e.append(centro(campo("DATA_VENCIMENTO", 140, y + 44, 50, data)));

    e.append(texto("Desconto de ", 0, y + 54, 20));
    e.append(campo("DESCONTO", 20, y + 54, 20, moeda));
    e.append(texto(" até ", 41, y + 54, 10));
    e.append(campo("DATA_DESCONTO", 51, y + 54, 25, data));

    e.append(retangulo(0, y + 60, w, 30));
    e.append(texto("Nome Sacado:", 2, y + 61, 26));
    e.append(campo("SACADO", 30, y + 61, 160));
    e.append(texto("Endereço:", 2, y + 66, 26));
    e.append(campo("ENDERECO", 30, y + 66, 160));
    e.append(texto("Município:", 2, y + 71, 26));
    e.append(campo("CIDADE", 30, y + 71, 70));
    e.append(texto("Estado:", 102, y + 71, 14));
    e.append(campo("UF", 116, y + 71, 10));
    e.append(texto("Cep:", 130, y + 71, 10));
    e.append(campo("CEP", 140, y + 71, 40));
    e.append(texto("Praça Pagto.:", 2, y + 76, 26));
    e.append(campo("CIDADE", 30, y + 76, 70));
    e.append(texto("Insc. CNPJ N°:", 2, y + 81, 26));
    e.append(campo("CNPJ", 30, y + 81, 60));
    e.append(texto("Inscr. Est. N°:", 102, y + 81, 26));
    e.append(campo("INSCRICAO_ESTADUAL", 130, y + 81, 60));

    e.append(retangulo(0, y + 92, w, 12));
    e.append(texto("VALOR POR", 2, y + 93, 24));
    e.append(texto("EXTENSO", 2, y + 98, 24));
    e.append(campo("VALOR_EXTENSO", 28, y + 95, w - 30, "", 8, 6));
    e.append(campo("MENSAGEM", 0, y + 106, w, "", 7, 8));

    e.append(linha(0, y + 124, 50));
    e.append(texto("Data do Aceite", 0, y + 125, 50, 4.5, 7, false));
    e.append(linha(66, y + 124, 60));
    e.append(texto("Assinatura do Sacado", 66, y + 125, 60, 4.5, 7, false));
    e.append(linha(138, y + 124, w - 138));
    e.append(texto("Assinatura do emitente", 138, y + 125, w - 138, 4.5, 7, false));
    e.append(texto("Para uso da Instituição Financeira", 0, y + 131, 80, 4.5, 7, false));
}

} // namespace

QByteArray ModeloDuplicataPadrao()
{
    QJsonArray elementos;
    metade(elementos, 0, "1ª Via");
    elementos.append(linha(0, 141, 210 - 2 * 6.35));
    metade(elementos, 143, "2ª Via");
    const QJsonObject modelo{
        {QStringLiteral("formato"), QStringLiteral("korva-relatorio")},
        {QStringLiteral("versao"), 1},
        {QStringLiteral("titulo"), QStringLiteral("Duplicata")},
        {QStringLiteral("pagina"), QJsonObject{{QStringLiteral("largura"), 210}, {QStringLiteral("altura"), 297},
                                               {QStringLiteral("margens"), QJsonArray{6.35, 6.35, 6.35, 6.35}}}},
        {QStringLiteral("bandas"), QJsonArray{QJsonObject{{QStringLiteral("tipo"), QStringLiteral("detalhe")},
                                                          {QStringLiteral("dados"), QStringLiteral("DUPLICATA")},
                                                          {QStringLiteral("altura"), 297 - 2 * 6.35},
                                                          {QStringLiteral("elementos"), elementos}}}}};
    return QJsonDocument(modelo).toJson(QJsonDocument::Compact);
}

} // namespace korva::fiscal_services
