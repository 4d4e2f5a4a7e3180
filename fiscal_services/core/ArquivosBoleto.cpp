/*
 * Moves boleto PDFs between the database and a private temporary folder, and queues the e-mail
 * that carries one. carregarBoleto reads the newest stored row and hands its bytes to
 * GravaArquivoBoletoTemporario; GravaBoletoGerado goes the other way, from a file on disk into the
 * tables. NotificaBoletoPorEmail gathers company, customer and recipients, and falls back on
 * carregarBoleto when the caller gives no path. The one state kept between calls is the temporary
 * folder, whose files last until the process ends.
 */
#include "fiscal_services/core/ArquivosBoleto.h"

#include "globals/AnexoTemporario.h"
#include "globals/NotifyCore.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace korva::fiscal_services {

using db::Params;
using db::ParamType;

namespace {

// Binds a title key under the name T, so a query that uses this helper must call its placeholder
// :T.
Params titulo(double sequencial)
{
    return Params{}.set(QStringLiteral("T"), sequencial, ParamType::Float);
}

// The module's private folder for boletos written back to disk: made on first use, owner only, removed when
// the module ends.
QString pastaBoletos()
{
    // Static, so later calls share one folder. QTemporaryDir deletes the directory with its
    // contents when destroyed, so the paths handed out must not be kept for after the process
    // ends.
    static std::unique_ptr<QTemporaryDir> pasta;
    // A failed creation leaves an object that is not valid, and this test makes the next call try
    // again instead of returning a useless path.
    if (!pasta || !pasta->isValid()) {
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korva-boleto-XXXXXX"));
        if (!pasta->isValid())
            throw core::Exception(QStringLiteral("Não foi possível criar a pasta temporária dos boletos: ") + pasta->errorString());
        // The owner needs the execute bit too: without it a directory cannot be entered and the
        // files inside cannot be opened.
        QFile::setPermissions(pasta->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return pasta->path();
}

// The inner join on PARAMETROS drops titles of companies that do not e-mail boletos. The left
// joins keep the row when the text, the notification process, the city or the invoice is missing,
// so those columns can be null. A title tied to several invoices gives several rows; the order
// puts the lowest invoice number first, and the caller reads row 0.
const QString kDadosEmail = QStringLiteral(
    "SELECT /*PRG# 9072*/ p.ENVIAR_EMAIL_BOLETO, p.ID_AUTO_TEXTO, a.ASSUNTO, a.MENSAGEM, pn.REMETENTE_DEFAULT, pn.ID_PROCESSO_NOTIFICACAO,\n"
    " cl.ID_ENTIDADE, cl.RAZAO_SOCIAL, cl.CGC AS CLIENTE_CNPJ, t.CODIGO_EMPRESA, t.SEQUENCIAL_TITULO_RECEBER, t.DATA_VENCIMENTO,\n"
    " e.CGC AS EMPRESA_CNPJ, e.RAZAO_SOCIAL AS EMPRESA_RAZAO_SOCIAL, e.ENDERECO AS EMPRESA_ENDERECO, e.CEP AS EMPRESA_CEP, e.UF AS EMPRESA_UF,\n"
    " ci.DESCRICAO AS EMPRESA_CIDADE, n.NOTA_SAIDA\n"
    "FROM KORVA_FIN.TITULO_RECEBER t\n"
    "JOIN KORVA_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = t.CODIGO_EMPRESA AND p.ENVIAR_EMAIL_BOLETO = 1\n"
    "LEFT JOIN KORVA.AUTO_TEXTO a ON a.ID_AUTO_TEXTO = p.ID_AUTO_TEXTO\n"
    "LEFT JOIN KORVA.PROCESSO_NOTIFICACAO pn ON pn.ID_PROCESSO_NOTIFICACAO = a.ID_PROCESSO_NOTIFICACAO\n"
    "JOIN KORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE\n"
    "JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = t.CODIGO_EMPRESA\n"
    "LEFT JOIN KORVA_FIN.CEP ce ON ce.CEP = e.CEP\n"
    "LEFT JOIN KORVA_FIN.CIDADE ci ON ci.ID_CIDADE = ce.CODIGO_CIDADE\n"
    "LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r ON r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER\n"
    "LEFT JOIN KORVA_MAT.NOTA_SAIDA n ON n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA\n"
    "WHERE t.SEQUENCIAL_TITULO_RECEBER = :T\n"
    "ORDER BY n.NOTA_SAIDA");

// The inner join on the 'FI' addresses means an entity without one returns no rows at all, which
// the caller sees as missing recipients.
const QString kEntidade = QStringLiteral(
    "SELECT e.CODIGO_ENTIDADE, e.NOME, m.EMAIL, m.TIPO_MAIL FROM KORVA_VEN.ENTIDADE e\n"
    "JOIN KORVA_VEN.ENTIDADE_EMAIL m ON m.ID_ENTIDADE = e.ID_ENTIDADE AND m.TIPO_MAIL = 'FI'\n"
    "WHERE e.ID_ENTIDADE = :id_entidade ORDER BY m.ID_ENTIDADE_EMAIL");

} // namespace

// The key is cut to a whole number before it is written, so 1234.0 starts the name with "Tit1234".
// The time goes down to the second only: two calls for one title within the same second give the
// same name.
QString NomeArquivoBoletoPadrao(double sequencialTitulo, const QDateTime &agora)
{
    QString digitos;
    // Dropping the slashes, the blank and the colons leaves 14 digits in the order day, month,
    // year, hour, minute, second, with the hour on the 24-hour clock.
    for (const QChar ch : agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
        if (ch.isDigit())
            digitos += ch;
    return QStringLiteral("Tit") + QString::number(qint64(sequencialTitulo)) + digitos + QStringLiteral(".pdf");
}

QString GravaArquivoBoletoTemporario(const QString &nome, const QByteArray &conteudo)
{
    // The name may come from a database column, so it is cleaned before it is joined to the
    // folder; otherwise a name with folders in it could lead outside.
    const QString caminho = QDir(pastaBoletos()).filePath(korva::globals::NomeSeguroAnexo(nome));
    QFile::remove(caminho);
    QFile f(caminho);
    // A short write counts as a failure too: the number of bytes written must equal the size of
    // the contents.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
        throw core::Exception(QStringLiteral("Não foi possível gravar o boleto em %1.").arg(caminho));
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return caminho;
}

QString carregarBoleto(db::Connection &c, double SequencialTitulo)
{
    // Whatever is thrown below, by the query or by the file writing, ends as an empty path.
    // Callers cannot tell "no boleto" from "could not load it" by the result.
    try {
        // The key breaks ties between rows created in the same second, so row 0 is the latest one
        // stored.
        const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG# 0000*/ T.BOLETO_IMPRESSO, T.NOME_ARQUIVO FROM KORVA_FIN.TITULO_RECEBER_BOLETO T "
                                                       "WHERE T.SEQUENCIAL_TITULO_RECEBER = :T ORDER BY T.DATA_CRIACAO DESC, T.ID_TITULO_RECEBER_BOLETO DESC"),
                                        titulo(SequencialTitulo));
        if (r.isEmpty())
            return {};
        QString nome = r.value(0, QStringLiteral("NOME_ARQUIVO")).toString().trimmed();
        if (nome.isEmpty())
            nome = NomeArquivoBoletoPadrao(SequencialTitulo, QDateTime::currentDateTime());
        return GravaArquivoBoletoTemporario(nome, r.value(0, QStringLiteral("BOLETO_IMPRESSO")).toByteArray());
    } catch (...) {
        return {};
    }
}

// Only looks for a row and does not load the PDF, so a true here does not promise that
// carregarBoleto will return a path.
bool ExisteBoletoGerado(db::Connection &c, double SequencialTitulo)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"), titulo(SequencialTitulo))
                .isEmpty();
}

// Finds the employee by the database login of the connection; both sides are trimmed so that
// padding does not prevent the match. A null mode becomes an empty string.
QString ModoEmissaoDocumentoUsuario(db::Connection &c)
{
    return c.scalar(QStringLiteral("select MODO_EMISSAO_DOCUMENTO_EDOC from korva_rh.funcionario f where trim(f.username) = trim(user)")).toString();
}

void GravaBoletoGerado(db::Connection &c, const BoletoGerado &b)
{
    QFile f(b.caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("Não foi possível ler o boleto gerado em %1.").arg(b.caminho));
    // The file is read before the transaction starts, so an unreadable one raises with the tables
    // untouched.
    const QByteArray pdf = f.readAll();
    const QString nome = QFileInfo(b.caminho).fileName();
    Params p;
    // The statements name all eight parameters, so each must be bound. With three instruction
    // lines, L4 to L8 receive an empty string; lines after the eighth are not stored here.
    for (int i = 0; i < 8; ++i)
        p.set(QStringLiteral("L%1").arg(i + 1), i < b.linhasInstrucao.size() ? b.linhasInstrucao.at(i) : QString(), ParamType::String);
    p.set(QStringLiteral("PDF"), pdf, ParamType::Blob);
    p.set(QStringLiteral("NOME"), nome, ParamType::String);
    db::Transaction t(c);
    // A credit-bureau item holds its boleto in its own row. Nothing is written to
    // TITULO_RECEBER_BOLETO or to the title in this case, so ExisteBoletoGerado and carregarBoleto
    // do not see it, and origin, value, messages and justification are not stored.
    if (b.idSerasaPefinItem != 0) {
        p.set(QStringLiteral("LD"), b.linhaDigitavel, ParamType::String);
        p.set(QStringLiteral("LOCAL"), b.localPagamento, ParamType::String);
        p.set(QStringLiteral("ID"), b.idSerasaPefinItem, ParamType::Float);
        c.execute(QStringLiteral("UPDATE korva_fin.serasa_pefin_item SET BOLETO_IMPRESSO = :PDF, NOME_ARQUIVO = :NOME, LINHA_DIGITAVEL = :LD, "
                                 "LINHA_INSTRUCAO_1 = :L1, LINHA_INSTRUCAO_2 = :L2, LINHA_INSTRUCAO_3 = :L3, LINHA_INSTRUCAO_4 = :L4, "
                                 "LINHA_INSTRUCAO_5 = :L5, LINHA_INSTRUCAO_6 = :L6, LINHA_INSTRUCAO_7 = :L7, LINHA_INSTRUCAO_8 = :L8, "
                                 "LOCAL_PAGAMENTO = :LOCAL WHERE ID_SERASA_PEFIN_ITEM = :ID"),
                  p);
    } else {
        p.set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TITULO_RECEBER_BOLETO")), ParamType::Integer);
        p.set(QStringLiteral("T"), b.sequencialTitulo, ParamType::Float);
        p.set(QStringLiteral("ORIGEM"), b.origem, ParamType::String);
        p.set(QStringLiteral("VALOR"), b.valor, ParamType::Float);
        p.set(QStringLiteral("MSG"), b.mensagens.join(QLatin1Char('\n')), ParamType::String);
        p.set(QStringLiteral("JUST"), b.justificativa, ParamType::String);
        // Adds a row and keeps the earlier ones. DATA_CRIACAO comes from the database clock, and
        // carregarBoleto sorts by it, so this row becomes the title's current boleto.
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, "
                                 "BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, "
                                 "LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8, "
                                 "MENSAGEM_COMPLETA, JUSTIFICATIVA) VALUES (:ID, :T, :NOME, :PDF, TRIM(USER), SYSDATE, :ORIGEM, :VALOR, :L1, :L2, "
                                 ":L3, :L4, :L5, :L6, :L7, :L8, :MSG, :JUST)"),
                  p);
        // The title keeps a single digitable line, replaced here in the same transaction as the
        // new row so that the two stay in step.
        c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LD WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                  Params{}.set(QStringLiteral("LD"), b.linhaDigitavel, ParamType::String).set(QStringLiteral("T"), b.sequencialTitulo, ParamType::Float));
    }
    t.commit();
}

ResultadoEmailBoleto NotificaBoletoPorEmail(db::Connection &c, double SequencialTitulo, const QString &caminho, bool &semRemetente,
                                            bool &semDestinatario)
{
    // Cleared first, so the early returns below leave both flags false.
    semRemetente = semDestinatario = false;
    // Asked separately because kDadosEmail applies the same condition: an empty result there could
    // not tell a company that does not e-mail boletos from missing data.
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.TITULO_RECEBER t JOIN KORVA_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = t.CODIGO_EMPRESA "
                               "WHERE t.SEQUENCIAL_TITULO_RECEBER = :T AND p.ENVIAR_EMAIL_BOLETO = 1"),
                titulo(SequencialTitulo))
            .isEmpty())
        return ResultadoEmailBoleto::NaoEnviado;
    // A missing text or process does not empty this result, because those are left joins; it shows
    // up later as a blank sender.
    const db::ResultSet d = c.query(kDadosEmail, titulo(SequencialTitulo));
    if (d.isEmpty())
        return ResultadoEmailBoleto::SemParametros;
    auto v = [&d](const char *coluna) { return d.value(0, QString::fromLatin1(coluna)); };

    QStringList emails;
    const db::ResultSet ent = c.query(kEntidade, Params{}.set(QStringLiteral("id_entidade"), v("ID_ENTIDADE").toDouble(), ParamType::Float));
    for (int i = 0; i < ent.rowCount(); ++i)
        emails << ent.value(i, QStringLiteral("EMAIL")).toString();
    const QString destinatarios = emails.join(QLatin1Char(';'));

    korva::globals::TNotificacoes n;
    n.chave = v("SEQUENCIAL_TITULO_RECEBER");
    n.tabela = QStringLiteral("KORVA_FIN.TITULO_RECEBER");
    n.remetente = v("REMETENTE_DEFAULT");
    n.destinatario = destinatarios;
    n.assunto = v("ASSUNTO");
    n.mensagem = v("MENSAGEM");
    n.nome = v("RAZAO_SOCIAL");
    n.codigoEmpresa = v("CODIGO_EMPRESA");
    n.idProcesso = v("ID_PROCESSO_NOTIFICACAO");
    n.Entidade->idEntidade = v("ID_ENTIDADE");
    const char *tags[][2] = {{"<EMPRESA_CNPJ>", "EMPRESA_CNPJ"},           {"<EMPRESA_RAZAO_SOCIAL>", "EMPRESA_RAZAO_SOCIAL"},
                             {"<EMPRESA_ENDERECO>", "EMPRESA_ENDERECO"},   {"<EMPRESA_CEP>", "EMPRESA_CEP"},
                             {"<EMPRESA_UF>", "EMPRESA_UF"},               {"<EMPRESA_CIDADE>", "EMPRESA_CIDADE"},
                             {"<CLIENTE_CNPJ>", "CLIENTE_CNPJ"},           {"<CLIENTE_RAZAO_SOCIAL>", "RAZAO_SOCIAL"}};
    for (const auto &t : tags)
        n.Entidade->adicionarTag(QString::fromLatin1(t[0]), v(t[1]).toString());
    for (const char *vazia : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>", "<CLIENTE_TOTAL_VENCER>",
                              "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>", "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
        n.Entidade->adicionarTag(QString::fromLatin1(vazia), QString());
    n.Entidade->adicionarTag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"), v("DATA_VENCIMENTO").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The null test matters: a null converted to a number would print as "0" instead of leaving
    // the tag empty.
    n.Entidade->adicionarTag(QStringLiteral("<TITULO_NUMERO_NOTA>"), v("NOTA_SAIDA").isNull() ? QString() : QString::number(v("NOTA_SAIDA").toLongLong()));

    // When the stored boleto cannot be loaded the path is empty, and the notification goes on
    // without attachment and without the LISTA_ANEXO tag.
    const QString arquivo = caminho.isEmpty() ? carregarBoleto(c, SequencialTitulo) : caminho;
    if (!arquivo.isEmpty()) {
        korva::globals::TAnexo a;
        a.nomeArquivo = QFileInfo(arquivo).fileName();
        a.caminhoArquivo = arquivo;
        a.tamanhoArquivo = korva::globals::getTamanhoArquivoFormatado(arquivo);
        n.ListaAnexos.push_back(a);
        n.Entidade->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), a.nomeArquivo);
    }
    // Both flags are set before either is tested, so the caller learns of both gaps in one call.
    semRemetente = n.remetente.toString().trimmed().isEmpty();
    semDestinatario = destinatarios.trimmed().isEmpty();
    if (semRemetente || semDestinatario)
        return ResultadoEmailBoleto::SemRemetenteOuDestinatario;
    return korva::globals::notificar(c, {n}) ? ResultadoEmailBoleto::Enfileirado : ResultadoEmailBoleto::Falhou;
}

void NFeAutorizadaDoTitulo(db::Connection &c, double SequencialTitulo, QString &numero, QString &serie)
{
    const db::ResultSet r = c.query(QStringLiteral("select nf.numero_documento, nf.serie from KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                                                   "join KORVA_MAT.NOTA_SAIDA n on n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA and n.SITUACAO = 'I' "
                                                   "join KORVA_NFE.NOTA_FISCAL nf on nf.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL and nf.SITUACAO = 'A' "
                                                   "where r.SEQUENCIAL_TITULO_RECEBER = :T"),
                                    titulo(SequencialTitulo));
    // Columns are read by position, number then series, so the select list must keep that order.
    // Without a row both outputs are cleared, so no earlier value survives.
    numero = r.isEmpty() ? QString() : r.value(0, 0).toString();
    serie = r.isEmpty() ? QString() : r.value(0, 1).toString();
}

} // namespace korva::fiscal_services
