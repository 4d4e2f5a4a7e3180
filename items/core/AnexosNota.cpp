/*
 * Stores, lists and deletes the files attached to an entry invoice. Both changing functions first
 * put the invoice's status through permiteAlterar, then run their SQL in a transaction that ends
 * with commit; a refusal leaves as a thrown RecusaAnexo carrying the text to show. The two readers
 * skip the status test, so a closed invoice's attachments can still be listed and opened.
 */
#include "items/core/AnexosNota.h"

#include "platform/db/Connection.h"

namespace korva::items {

namespace {
void permiteAlterar(const QString &situacao)
{
    if (situacao == QLatin1String("F") || situacao == QLatin1String("C") || situacao == QLatin1String("R"))
        throw RecusaAnexo{QStringLiteral("Operação não permitida! A nota está fechada, cancelada ou denegada.")};
}
} // namespace

double gravaAnexo(db::Connection &c, const QString &situacaoNota, AnexoNota a, const std::optional<QByteArray> &conteudo)
{
    permiteAlterar(situacaoNota);
    if (a.nomeArquivo.trimmed().isEmpty())
        throw RecusaAnexo{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.")};
    if (a.descricao.trimmed().isEmpty())
        throw RecusaAnexo{QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.")};
    // A longer description is cut, not refused: 300 characters are stored as the first 250. `a` is
    // a by-value copy, so the caller's text stays whole.
    a.descricao = a.descricao.left(250);
    db::Transaction t(c);
    db::Params p{{QStringLiteral("NOTA"), a.sequencialNota}, {QStringLiteral("NOME"), a.nomeArquivo}, {QStringLiteral("DESCRICAO"), a.descricao}};
    // Key 0 means a new attachment. The new key is set only in this copy, so the caller has to
    // keep the returned value, or its next save would insert a second row.
    if (a.idAnexo == 0) {
        a.idAnexo = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_ANEXOS")));
        p.set(QStringLiteral("ID"), a.idAnexo);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, NOME_ARQUIVO, DESCRICAO) "
                                 "VALUES (:ID, :NOTA, :NOME, :DESCRICAO)"),
                  p);
    } else {
        p.set(QStringLiteral("ID"), a.idAnexo);
        // The invoice number in the WHERE keeps an attachment from being changed through another
        // invoice. When no row matches, the throw leaves before commit.
        if (c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_ANEXOS SET NOME_ARQUIVO = :NOME, DESCRICAO = :DESCRICAO "
                                     "WHERE ID_NOTA_ENTRADA_ANEXOS = :ID AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"),
                      p) != 1)
            throw RecusaAnexo{QStringLiteral("O anexo não foi encontrado; ele pode ter sido excluído por outro usuário.")};
    }
    // Runs after both branches because only then is the key known. No value leaves ARQUIVO as it
    // was, while a present but empty array is still written.
    if (conteudo)
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"),
                  {{QStringLiteral("ARQUIVO"), *conteudo}, {QStringLiteral("ID"), a.idAnexo}});
    t.commit();
    return a.idAnexo;
}

void excluiAnexo(db::Connection &c, const QString &situacaoNota, double idAnexo)
{
    permiteAlterar(situacaoNota);
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"), {{QStringLiteral("ID"), idAnexo}});
    t.commit();
}

std::vector<AnexoNota> anexosDaNota(db::Connection &c, double sequencialNota)
{
    // ARQUIVO is left out so that listing doesn't load file contents; conteudoAnexo fetches them
    // one at a time.
    const db::ResultSet r = c.query(QStringLiteral("SELECT ID_NOTA_ENTRADA_ANEXOS, NOME_ARQUIVO, DESCRICAO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS "
                                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY ID_NOTA_ENTRADA_ANEXOS"),
                                    {{QStringLiteral("N"), sequencialNota}});
    std::vector<AnexoNota> anexos;
    for (int i = 0; i < r.rowCount(); ++i)
        anexos.push_back({r.value(i, 0).toDouble(), sequencialNota, r.value(i, 1).toString(), r.value(i, 2).toString()});
    return anexos;
}

QByteArray conteudoAnexo(db::Connection &c, double idAnexo)
{
    return c.scalar(QStringLiteral("SELECT ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"), {{QStringLiteral("ID"), idAnexo}})
        .toByteArray();
}

} // namespace korva::items
