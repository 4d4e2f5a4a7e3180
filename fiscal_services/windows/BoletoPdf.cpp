/*
 * Lays out a boleto on an A4 page and returns it as PDF bytes. GeraPdfBoleto computes the codes
 * first and hands them with the title to DesenhaBoleto, which opens a page and draws the stub, the
 * cut line and the slip from top to bottom. The drawing helpers share no state but the sheet: each
 * takes a starting y, and the stub and the slip move it down row by row. Positions are in
 * millimetres, so a changed row height shifts what follows it in the same part, but not the cut
 * line, which has a fixed place.
 */
#include "fiscal_services/windows/BoletoPdf.h"

#include "globals/U_Strings.h"
#include "platform/fiscal/BarCode.h"
#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/formats/Numbers.h"

#include <QHash>

namespace korva::fiscal_services {

using korva::fiscalprint::FolhaDocumento;

namespace {

// Margin and width fill the page together: 10 + 190 ends at 200, which leaves 10 mm at the right
// of a 210 mm sheet. Column widths below are chosen to add up to 190.
constexpr double kMargem = 10;
constexpr double kLargura = 190;

QString dataBr(const QDate &d)
{
    // An invalid date gives an empty text, so its box prints with the label alone.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valorBr(double v)
{
    // Zero is printed as an amount here; valorOpcional is the one that leaves the box blank.
    return korva::formats::FormatFloat(QStringLiteral(",0.00"), v);
}

QString valorOpcional(double v)
{
    return v > 0 ? valorBr(v) : QString();
}

// A receipt and a value outside the enumeration both end at the last return as RC. The switch has
// no default, so a compiler that checks enumerations can point out a new kind left out of it.
QString especie(TEspecieDocumento e)
{
    switch (e) {
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edFatura: return QStringLiteral("FAT");
    case edRecibo: break;
    }
    return QStringLiteral("RC");
}

// A CPF or CNPJ with its punctuation, from the digits it holds.
QString documentoFormatado(const QString &numero, TTipoInscricao tipo)
{
    QString d = korva::globals::SomenteNumeros(numero);
    if (tipo == tiPessoaJuridica) {
        // Zeros lost at the left are put back: 1234567000195 becomes 01234567000195 and prints as
        // 01.234.567/0001-95. An empty number would print as all zeros, which is why ficha tests
        // the beneficiary's number before calling.
        d = d.right(14).rightJustified(14, QLatin1Char('0'));
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    }
    // A person's number is not padded. With other than 11 digits it goes back exactly as it was
    // given, since cutting it into groups would misplace the punctuation.
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return numero;
}

QString enderecoPagador(const TgbEndereco &e)
{
    QString cep = e.CEP;
    // Eight characters are taken as a CEP without its hyphen: 01310100 becomes 01310-100. Other
    // lengths, such as one already hyphenated, pass unchanged.
    if (cep.size() == 8)
        cep = cep.left(5) + QLatin1Char('-') + cep.mid(5);
    QStringList partes;
    // City and state are joined first, so the slash appears only when there is a state. Blank
    // parts are skipped, which keeps two separators from standing side by side.
    for (const QString &p : QStringList{e.Rua, e.Bairro, cep, QString(e.Cidade + (e.Estado.isEmpty() ? QString() : QString(QStringLiteral(" / ") + e.Estado)))})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    return partes.join(QStringLiteral(" - "));
}

// The name the bank's header shows.
QString nomeBanco(const QString &banco)
{
    static const QHash<int, const char *> nomes{
        {1, "Banco do Brasil"}, {33, "Santander"},         {104, "CAIXA"},           {224, "Banco Fibra"},     {237, "Bradesco"},
        {246, "Banco ABC Brasil"}, {320, "BicBanco"},      {341, "Itaú"},            {399, "HSBC"},            {422, "Safra"},
        {453, "Banco Rural"},     {604, "Banco Industrial"}, {643, "Banco Pine"},     {707, "Daycoval"},        {756, "Sicoob"}};
    // The key is the number, so "001" and "1" find the same bank. A code outside the table, or one
    // that is not a number, falls back to "Banco " and the code as given.
    const auto it = nomes.constFind(banco.toInt());
    return it == nomes.constEnd() ? QStringLiteral("Banco ") + banco : QString::fromUtf8(it.value());
}

// The bank's header: its name box, its code with the digit in bold between bars, and the text at its right
// (the digitable line on the slip, "Recibo do Pagador" on the stub).
void cabecalho(FolhaDocumento &f, double y, const TgbTitulo &gb, const QString &direita, bool linhaDigitavel)
{
    const QString banco = gb.Cedente.ContaBancaria.BancoCodigo;
    // The name takes 50 mm, the bars stand at 52 and 72 around the code, and the text at the right
    // gets the remaining 116 mm.
    f.texto(QRectF(kMargem, y, 50, 8), nomeBanco(banco), 11, true);
    f.linha(QPointF(kMargem + 52, y), QPointF(kMargem + 52, y + 8), 0.6);
    f.texto(QRectF(kMargem + 52, y, 20, 8), CodigoBancoComDigito(banco), 13, true, Qt::AlignCenter);
    f.linha(QPointF(kMargem + 72, y), QPointF(kMargem + 72, y + 8), 0.6);
    f.texto(QRectF(kMargem + 74, y, kLargura - 74, 8), direita, linhaDigitavel ? 11 : 9, true, Qt::AlignRight | Qt::AlignVCenter);
    f.linha(QPointF(kMargem, y + 8), QPointF(kMargem + kLargura, y + 8), 0.6);
}

// Each row's widths add up to 190 (110 + 45 + 35, then 55 + 55 + 45 + 35). Starting at y = 10, the
// rows lie between 19 and 46 and the caption ends at 51, above the cut line at 68.
void recibo(FolhaDocumento &f, double y, const TgbTitulo &gb, const CodigoBoleto &codigo)
{
    cabecalho(f, y, gb, QStringLiteral("Recibo do Pagador"), false);
    y += 9;
    const double h = 9;
    f.campo(QRectF(kMargem, y, 110, h), QStringLiteral("Beneficiário"), gb.Cedente.Nome);
    f.campo(QRectF(kMargem + 110, y, 45, h), QStringLiteral("Agência / Código do Beneficiário"), codigo.agenciaCodigoCedente);
    f.campo(QRectF(kMargem + 155, y, 35, h), QStringLiteral("Vencimento"), dataBr(gb.DataVencimento), Qt::AlignRight, 9, true);
    y += h;
    f.campo(QRectF(kMargem, y, 55, h), QStringLiteral("Número do Documento"), gb.NumeroDocumento);
    f.campo(QRectF(kMargem + 55, y, 55, h), QStringLiteral("Nosso Número"), codigo.nossoNumeroImpresso);
    f.campo(QRectF(kMargem + 110, y, 45, h), QStringLiteral("Data do Documento"), dataBr(gb.DataDocumento));
    f.campo(QRectF(kMargem + 155, y, 35, h), QStringLiteral("(=) Valor do Documento"), valorBr(gb.ValorDocumento), Qt::AlignRight, 9, true);
    y += h;
    f.campo(QRectF(kMargem, y, 155, h), QStringLiteral("Pagador"),
            gb.Sacado.Nome + QStringLiteral(" - ") + documentoFormatado(gb.Sacado.NumeroCPFCGC, gb.Sacado.TipoInscricao));
    f.campo(QRectF(kMargem + 155, y, 35, h), QStringLiteral("(=) Valor Cobrado"), QString(), Qt::AlignRight);
    y += h;
    f.texto(QRectF(kMargem, y + 1, kLargura, 4), QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
}

// Started at y = 76, the slip has four rows from 85 to 121, the instructions to 166, the payer to
// 180 and the bar code from 186 to 199. A taller block pushes all those after it down.
void ficha(FolhaDocumento &f, double y, const TgbTitulo &gb, const CodigoBoleto &codigo)
{
    const TgbContaBancaria &cb = gb.Cedente.ContaBancaria;
    cabecalho(f, y, gb, LinhaDigitavelFormatada(codigo.linhaDigitavel), true);
    y += 9;
    const double h = 9;
    // The left part and the value column share the width as 145 + 45. Every box of the column uses
    // both numbers, so its left edge stays one straight line.
    const double direita = 145;
    const double col = kLargura - direita;
    f.campo(QRectF(kMargem, y, direita, h), QStringLiteral("Local de Pagamento"), gb.LocalPagamento);
    f.campo(QRectF(kMargem + direita, y, col, h), QStringLiteral("Vencimento"), dataBr(gb.DataVencimento), Qt::AlignRight, 9, true);
    y += h;
    QString beneficiario = gb.Cedente.Nome;
    if (!gb.Cedente.RazaoSocial.isEmpty())
        beneficiario += QStringLiteral(" - ") + gb.Cedente.RazaoSocial;
    if (!gb.Cedente.NumeroCPFCGC.isEmpty())
        beneficiario += QStringLiteral(" - CNPJ ") + documentoFormatado(gb.Cedente.NumeroCPFCGC, tiPessoaJuridica);
    f.campo(QRectF(kMargem, y, direita, h), QStringLiteral("Beneficiário"), beneficiario);
    f.campo(QRectF(kMargem + direita, y, col, h), QStringLiteral("Agência / Código do Beneficiário"), codigo.agenciaCodigoCedente, Qt::AlignRight);
    y += h;
    const double w = direita / 5;
    f.campo(QRectF(kMargem, y, w, h), QStringLiteral("Data do Documento"), dataBr(gb.DataDocumento));
    f.campo(QRectF(kMargem + w, y, w, h), QStringLiteral("Nº do Documento"), gb.NumeroDocumento);
    f.campo(QRectF(kMargem + 2 * w, y, w, h), QStringLiteral("Espécie Doc."), especie(gb.EspecieDocumento));
    f.campo(QRectF(kMargem + 3 * w, y, w, h), QStringLiteral("Aceite"), gb.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N"));
    f.campo(QRectF(kMargem + 4 * w, y, w, h), QStringLiteral("Data Processamento"), dataBr(gb.DataProcessamento.date()));
    f.campo(QRectF(kMargem + direita, y, col, h), QStringLiteral("Nosso Número"), codigo.nossoNumeroImpresso, Qt::AlignRight);
    y += h;
    f.campo(QRectF(kMargem, y, w, h), QStringLiteral("Uso do Banco"), cb.UsoBanco);
    f.campo(QRectF(kMargem + w, y, w, h), QStringLiteral("Carteira"), gb.Carteira);
    f.campo(QRectF(kMargem + 2 * w, y, w, h), QStringLiteral("Espécie"), QStringLiteral("R$"));
    f.campo(QRectF(kMargem + 3 * w, y, w, h), QStringLiteral("Quantidade"), QString());
    f.campo(QRectF(kMargem + 4 * w, y, w, h), QStringLiteral("Valor"), QString());
    f.campo(QRectF(kMargem + direita, y, col, h), QStringLiteral("(=) Valor do Documento"), valorBr(gb.ValorDocumento), Qt::AlignRight, 9, true);
    y += h;
    // Instructions at the left, the value boxes at the right.
    const double alturaInstrucoes = 5 * h;
    f.caixa(QRectF(kMargem, y, direita, alturaInstrucoes));
    f.texto(QRectF(kMargem + 1, y + 0.3, direita - 2, 3), QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"), 5.5);
    QStringList linhas;
    // Blank instructions are dropped and the others wrapped at 142 mm in size 7.5. The same width
    // and size are used to draw them below; change them together, or the breaks no longer fit the
    // box.
    for (const QString &l : gb.Instrucoes)
        if (!l.trimmed().isEmpty())
            linhas << fiscalprint::quebraTexto(l.trimmed(), direita - 3, 7.5);
    if (gb.DescontoAbatimento > 0)
        linhas << QStringLiteral("Conceder abatimento de R$ %1").arg(valorBr(gb.DescontoAbatimento));
    f.linhas(QRectF(kMargem + 1.5, y + 4, direita - 3, alturaInstrucoes - 5), linhas, 7.5);
    const QStringList rotulos{QStringLiteral("(-) Desconto / Abatimento"), QStringLiteral("(-) Outras Deduções"), QStringLiteral("(+) Mora / Multa"),
                              QStringLiteral("(+) Outros Acréscimos"), QStringLiteral("(=) Valor Cobrado")};
    // Runs parallel to rotulos, and the loop indexes both up to 5, so the two lists must keep the
    // same length and order. The discount box sums ValorDesconto and ValorAbatimento, while
    // DescontoAbatimento goes out only as a sentence among the instructions.
    const QStringList valores{valorOpcional(gb.ValorDesconto + gb.ValorAbatimento), QString(), QString(), QString(), QString()};
    for (int i = 0; i < 5; ++i)
        f.campo(QRectF(kMargem + direita, y + i * h, col, h), rotulos[i], valores[i], Qt::AlignRight);
    y += alturaInstrucoes;
    const double alturaPagador = 14;
    f.caixa(QRectF(kMargem, y, kLargura, alturaPagador));
    f.texto(QRectF(kMargem + 1, y + 0.3, 30, 3), QStringLiteral("Pagador"), 5.5);
    f.linhas(QRectF(kMargem + 1.5, y + 3.5, kLargura - 3, alturaPagador - 4),
             {gb.Sacado.Nome + QStringLiteral(" - CPF/CNPJ: ") + documentoFormatado(gb.Sacado.NumeroCPFCGC, gb.Sacado.TipoInscricao),
              enderecoPagador(gb.Sacado.Endereco)},
             8);
    y += alturaPagador;
    QString avalista = gb.SacadoAvalista.Nome;
    // Without a guarantor the label prints alone, with no number after it.
    if (!avalista.isEmpty())
        avalista += QStringLiteral(" - CNPJ: ") + documentoFormatado(gb.SacadoAvalista.NumeroCPFCGC, tiPessoaJuridica);
    f.texto(QRectF(kMargem, y + 0.5, kLargura - 60, 4), QStringLiteral("Sacador/Avalista: ") + avalista, 7);
    f.texto(QRectF(kMargem + kLargura - 60, y + 0.5, 60, 4), QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 6, true,
            Qt::AlignRight | Qt::AlignVCenter);
    y += 6;
    // The bar code: 103 mm by 13 mm, with its quiet zones.
    f.simbolo(QRectF(kMargem, y, 103, 13), fiscal::geraCodigoBarras(fiscal::TipoCodigoBarras::Intercalado2de5, codigo.codigoBarras.toLatin1(), 40));
}

} // namespace

QString CodigoBancoComDigito(const QString &banco)
{
    // The digit is computed over the code BancoCodigoBarras returns, not over the text received,
    // so the printed code and its digit belong together.
    const QString codigo = BancoCodigoBarras(banco);
    return codigo + QLatin1Char('-') + QString::number(korva::globals::CalculaDVModulo(codigo, 11));
}

void DesenhaBoleto(FolhaDocumento &folha, const TgbTitulo &gb, const CodigoBoleto &codigo)
{
    // Each call opens its own page, so several boletos drawn on one sheet object come out one to a
    // page.
    folha.novaPagina();
    recibo(folha, kMargem, gb, codigo);
    // The cut line between the stub and the slip.
    const double corte = 68;
    // Dashes of 1.5 mm start every 3 mm. The last starts at 199 and would reach 200.5; std::min
    // ends it at the margin, 200.
    for (double x = kMargem; x < kMargem + kLargura; x += 3)
        folha.linha(QPointF(x, corte), QPointF(std::min(x + 1.5, kMargem + kLargura), corte), 0.2);
    folha.texto(QRectF(kMargem, corte + 0.5, kLargura, 3), QStringLiteral("Corte na linha pontilhada"), 5.5, false, Qt::AlignRight | Qt::AlignVCenter);
    ficha(folha, corte + 8, gb, codigo);
}

QByteArray GeraPdfBoleto(const TgbTitulo &gb)
{
    // The codes come before the sheet is created, so a title that cannot be coded raises its error
    // before anything is drawn.
    const CodigoBoleto codigo = CalculaCodigoBoleto(gb.dadosCodigo());
    FolhaDocumento folha(QSizeF(210, 297), QStringLiteral("Boleto ") + gb.NumeroDocumento);
    DesenhaBoleto(folha, gb, codigo);
    return folha.pdf();
}

} // namespace korva::fiscal_services
