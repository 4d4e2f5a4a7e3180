/*
 * Loads the entry category chosen for an imported XML document and checks the dates, warehouse and
 * CFOP before the document's text is stored on its entry note. The functions share one database
 * connection and pass state through ImportacaoXml: carregaCategoria copies the category's flags
 * into it, and validaEscopoCfop later reads one of them, so the category has to be loaded first.
 * Failures come back in different ways: as an empty optional, a FalhaData, false after a dialog,
 * or a thrown core::Error whose text is meant for the user.
 */
#include "xml_import/core/CategoriaImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"

namespace korva::xml_import {

using namespace korva;

db::Connection &internal::conexao()
{
    // A default query is built just to reach the connection it is bound to. The returned reference
    // is used after q is gone, so it relies on the connection not belonging to q.
    const dataset::Query q;
    return q.connection();
}

namespace {

using internal::conexao;

// Reads a column of the first row, with NULL and non-numeric text both becoming 0. The caller must
// have checked that the result has a row.
int inteiro(const db::ResultSet &r, const char *coluna)
{
    const QVariant v = r.value(0, QString::fromLatin1(coluna));
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

// Returns nullopt when the text is not a whole number above zero, and throws when the number is
// not a registered category. The returned struct holds the flags as stored, while m receives them
// after the panel rules below.
std::optional<CategoriaEntrada> carregaCategoria(ImportacaoXml &m, const QString &texto)
{
    // These two are cleared before the text is parsed, so blank or invalid text leaves them at 0,
    // while the other fields of m keep what the previous category gave them.
    m.vRealizaApontamentoRetornoNotaRemessa = 0;
    m.vIdModalidadeTransporte = 0;
    bool ok = false;
    const qlonglong valor = texto.trimmed().toLongLong(&ok);
    if (!ok || valor <= 0)
        return std::nullopt;
    // The flag is only ever cleared here. Going back to the old category does not set it again.
    if (double(valor) != m.old_Categoria)
        m.permiteAlterarAliqPISCOFINS = false;
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT DESCRICAO, UTILIZA_QUANTIDADE_CAIXA, REALIZAR_APONTAMENTO_RET_REM, SERVICOS, ID_MODALIDADE_TRANSPORTE, "
                       "PERMITIR_TRANSP_INTERESTADUAL, DEVOLUCAO, NOTA_COMPLEMENTO, SOLICITAR_BOLETIM_OCORRENCIA, CONTRATO_DESPESA, "
                       "EXIGE_ORDEM_COMPRA_ANIMAIS, FRETE, CREDITA_ICMS, CREDITA_IPI "
                       "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
        db::Params{}.set(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), valor));
    if (r.isEmpty())
        throw core::Error(QStringLiteral("Categoria de entrada não cadastrada"));
    CategoriaEntrada c;
    c.descricao = r.value(0, QStringLiteral("DESCRICAO")).toString();
    c.utilizaQuantidadeCaixa = inteiro(r, "UTILIZA_QUANTIDADE_CAIXA");
    c.realizarApontamentoRetRem = inteiro(r, "REALIZAR_APONTAMENTO_RET_REM");
    c.servicos = inteiro(r, "SERVICOS");
    c.idModalidadeTransporte = inteiro(r, "ID_MODALIDADE_TRANSPORTE");
    c.permiteTransporteInterestadual = inteiro(r, "PERMITIR_TRANSP_INTERESTADUAL");
    c.devolucao = inteiro(r, "DEVOLUCAO");
    c.notaComplemento = inteiro(r, "NOTA_COMPLEMENTO");
    c.solicitarBoletim = inteiro(r, "SOLICITAR_BOLETIM_OCORRENCIA");
    c.contratoDespesa = inteiro(r, "CONTRATO_DESPESA");
    c.exigeOrdemCompraAnimais = inteiro(r, "EXIGE_ORDEM_COMPRA_ANIMAIS");
    c.frete = inteiro(r, "FRETE");
    c.creditaIcms = inteiro(r, "CREDITA_ICMS");
    c.creditaIpi = inteiro(r, "CREDITA_IPI");

    // m takes the new category only once the row has been found and read; an unknown code has
    // already thrown by now.
    m.SeqCategoriaEntrada = valor;
    m.vRealizaApontamentoRetornoNotaRemessa = c.realizarApontamentoRetRem;
    m.vCategoriaServico = c.servicos;
    m.vIdModalidadeTransporte = c.idModalidadeTransporte;
    m.vPermiteTrasporteInterestadual = c.permiteTransporteInterestadual;
    m.V_Categoria_CreditaICMS = c.creditaIcms;
    m.V_Categoria_CreditaIPI = c.creditaIpi;
    // The side panels the category asks for (the cattle orders win over the others).
    m.solicita_boletim_ocorrencia = c.solicitarBoletim == 1 ? 1 : 0;
    // At most one of the three panels is on, in the order boletim, contract, purchase order. With
    // solicitarBoletim = 1 and contratoDespesa = 1, the result is 1, 0 and false. The purchase
    // order panel is the fallback, and only for an NF-e.
    m.contrato_despesa = m.solicita_boletim_ocorrencia == 0 && c.contratoDespesa == 1 ? 1 : 0;
    m.painelOrdemCompra = m.solicita_boletim_ocorrencia == 0 && m.contrato_despesa == 0 && m.ehNFe();
    m.ordem_compra_animais = c.exigeOrdemCompraAnimais == 1 ? 1 : 0;
    // This must run after the three assignments above, because it overrides whichever of them won.
    if (m.ordem_compra_animais == 1) {
        m.solicita_boletim_ocorrencia = 0;
        m.contrato_despesa = 0;
        m.painelOrdemCompra = false;
    }
    return c;
}

Pesquisa pesquisaCategorias()
{
    return Pesquisa{QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\" "
                                   "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY DESCRICAO"),
                    {}, 2};
}

// True when the CST in the grid's IcmsDe field is registered with taxation type 1 and a reduction
// type that is neither NULL nor 0. An empty grid gives false before any field is read.
bool exibeReducaoIcms(ImportacaoXml &m)
{
    if (m.RxMemoryData.IsEmpty())
        return false;
    bool ok = false;
    const int cst = m.campoGrade("IcmsDe").AsString().trimmed().toInt(&ok);
    // The code is looked up as three-digit text: "20" and "020" both become "020", and text that
    // is not a number becomes "000".
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO TIPO_TRIBUTACAO_ICMS, CODIGO_TIPO_REDUCAO TIPO_REDUCAO_ICMS "
                                                           "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                            {{QStringLiteral("C"), QString::number(ok ? cst : 0).rightJustified(3, QLatin1Char('0'))}});
    // Columns are read by position here, so the order in the SELECT matters: 0 is the taxation
    // type, 1 the reduction type.
    return !r.isEmpty() && r.value(0, 0).toInt() == 1 && !r.value(0, 1).isNull() && r.value(0, 1).toInt() != 0;
}

// A NULL answer counts as not required; only the value 1 makes the purchase order mandatory.
bool categoriaExigeOrdemCompra(double categoria)
{
    const QVariant v = conexao().scalar(QStringLiteral("SELECT OBRIGATORIO_ORDEM_COMPRA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA "
                                                       "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                        db::Params{}.set(QStringLiteral("C"), categoria));
    return !v.isNull() && v.toInt() == 1;
}

std::optional<FalhaData> verificaDatas(const QString &entrada, const QString &emissao)
{
    return verificaDatas(entrada, emissao, core::Clock::now().date());
}

// Takes today as a parameter, so the result depends on the arguments alone. The entry date is
// checked first and only the first failure is reported. The bool in FalhaData tells the dates
// apart: false for entry, true for issue.
std::optional<FalhaData> verificaDatas(const QString &entrada, const QString &emissao, const QDate &hoje)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate dEntrada = QDate::fromString(entrada.trimmed(), formato);
    if (entrada.trimmed().isEmpty() || !dEntrada.isValid())
        return FalhaData{QStringLiteral("Operação não realizada! Data Entrada deve ser informada"), false};
    // Today itself is accepted: with hoje at 10/03/2024, an entry on 10/03/2024 passes and one on
    // 11/03/2024 is refused.
    if (dEntrada > hoje)
        return FalhaData{QStringLiteral("Operação não realizada! Data Entrada não pode ser superior a data atual."), false};
    const QDate dEmissao = QDate::fromString(emissao.trimmed(), formato);
    if (!dEmissao.isValid() || dEmissao > hoje)
        return FalhaData{QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."), true};
    return std::nullopt;
}

bool validaAlmoxarifadoMaterial(double material, double almoxarifado)
{
    // The 'f', 0 format writes every digit of the code. The default format of QString::number
    // would turn 1234567 into 1.23457e+06, which matches no material.
    const QVariant n = conexao().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ESTOQUE WHERE CODIGO_ALMOXARIFADO = :A AND CODIGO_MATERIAL = :M"),
                                        db::Params{}
                                            .set(QStringLiteral("A"), almoxarifado)
                                            .set(QStringLiteral("M"), QString::number(material, 'f', 0)));
    if (n.toInt() > 0)
        return true;
    const QString texto = QStringLiteral("ATENÇÃO: O almoxarifado ") + QString::number(almoxarifado, 'f', 0)
                          + QStringLiteral(" não está permitido para o material/produto ") + QString::number(material, 'f', 0)
                          + QStringLiteral("!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
    // During a multi-CT-e import the refusal is thrown instead of shown, so no dialog interrupts
    // the run. Callers have to handle both the exception and a false result.
    if (entry_invoice::vImportacaoMultiCTe)
        throw core::Error(texto);
    core::MessageDlg(texto, core::mtInformation, core::mbOK);
    return false;
}

// Requires the first digit of the entry CFOP to fit the origin of the operation: 1 inside the
// state, 2 outside, 3 for foreign trade. Returns silently when it fits or when no scope applies,
// and throws otherwise.
void validaEscopoCfop(const ImportacaoXml &m, const QString &cfopDe, const QString &cfopPara, const QString &categoria)
{
    enum class Escopo { Nenhum, Dentro, Fora, Exportacao } escopo = Escopo::Nenhum;
    // The round trip through a number drops blanks and leading zeros. Unreadable text becomes "0",
    // which starts with none of the expected digits.
    const QString de = QString::number(cfopDe.trimmed().toLongLong());
    const QString para = QString::number(cfopPara.trimmed().toLongLong());
    // For an NF-e the issuer's CFOP decides the scope. With cfopDe 6102 the scope is Fora, so 2102
    // passes and 1102 throws. Any other first digit leaves Nenhum, and nothing is checked.
    if (m.ehNFe()) {
        escopo = de.startsWith(QLatin1Char('5'))   ? Escopo::Dentro
                 : de.startsWith(QLatin1Char('6')) ? Escopo::Fora
                 : de.startsWith(QLatin1Char('7')) ? Escopo::Exportacao
                                                   : Escopo::Nenhum;
    } else {
        // Outside an NF-e, cfopDe is ignored and the two states are compared. A category that
        // permits interstate transport may list the recipient's state as an exception, which
        // leaves the scope at Nenhum and skips the check.
        bool excecao = false;
        if (m.vPermiteTrasporteInterestadual == 1) {
            bool ok = false;
            const qlonglong cat = categoria.trimmed().toLongLong(&ok);
            excecao = conexao()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE UF = :UF AND SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                  db::Params{}.set(QStringLiteral("UF"), m.UfDestinatario).set(QStringLiteral("C"), ok ? cat : 0))
                          .toInt()
                      > 0;
        }
        if (!excecao)
            escopo = m.UF == m.UfDestinatario ? Escopo::Dentro : Escopo::Fora;
    }
    // Always throws, so the break after a falha call is reached only when the digit was right. The
    // ending is decoded as UTF-8 because it can contain accents.
    const auto falha = [&](const char *fim) {
        throw core::Error(m.NumeroNota + QStringLiteral(" - O CFOP informado ") + para
                          + QStringLiteral(" está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização ")
                          + QString::fromUtf8(fim) + QStringLiteral("! Por favor, verifique!"));
    };
    switch (escopo) {
    case Escopo::Dentro:
        if (!para.startsWith(QLatin1Char('1')))
            falha("Dentro do Estado");
        break;
    case Escopo::Fora:
        if (!para.startsWith(QLatin1Char('2')))
            falha("Fora do Estado");
        break;
    case Escopo::Exportacao:
        if (!para.startsWith(QLatin1Char('3')))
            falha("em Exportação");
        break;
    case Escopo::Nenhum:
        break;
    }
}

// Runs on the caller's command object and does not commit, so the XML can be saved together with
// the caller's other changes.
void gravaArquivoXML(const ImportacaoXml &m, double sequencialNotaEntrada, entry_invoice::ComandosNota &comandos)
{
    const int linhas = comandos.executa(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO_XML WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                        db::Params{}
                                            .set(QStringLiteral("ARQUIVO_XML"), m.textoXml())
                                            .set(QStringLiteral("S"), sequencialNotaEntrada));
    // An UPDATE that matches no row is not a database error, so the row count is what reveals a
    // missing note.
    if (linhas != 1)
        throw core::Error(QStringLiteral("O XML não foi gravado: nota de entrada %1 não encontrada.").arg(sequencialNotaEntrada, 0, 'f', 0));
}

// Stands alone with its own transaction. The commit is reached only if the other overload did not
// throw.
void gravaArquivoXML(const ImportacaoXml &m, double sequencialNotaEntrada)
{
    db::Connection &c = conexao();
    db::Transaction t(c);
    entry_invoice::ComandosNota comandos(c);
    gravaArquivoXML(m, sequencialNotaEntrada, comandos);
    t.commit();
}

} // namespace korva::xml_import
